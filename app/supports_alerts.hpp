#pragma once

#include <string>

#include "backend/riridodori_errors.hpp"
#include "platform/components/toast_style.hpp"
#include "platform/core/error.hpp"

namespace riri {

/// What a screen that reports failures adopts: the one way screens show an error. On a
/// tablet the message is a toast at the bottom of the window's root screen for 3 s; on a
/// phone an error banner in the adopting screen; either way with an error haptic.
///
/// The adopting class is a view controller held by a std::shared_ptr; the presentation runs
/// later on the main queue and keeps the screen alive until then. Callable from any thread.
class SupportsAlerts {
  public:
    virtual ~SupportsAlerts() = default;

    void showError(const platform::core::Error& error);
    /// A backend failure: platform errors as above, the client's own kinds by their generic
    /// description.
    void showError(const ServiceError& error);
    void showErrorToast(std::string message);
    /// A success: a success banner in the adopting screen on a phone, a toast on a tablet;
    /// no haptic.
    void showSuccessToast(std::string message);

    /// The text shown for an error: the localized "loadErrorMessage" when the device is not
    /// connected (URL error -1009), the localized "internetErrorMessage" for the connection
    /// codes of other domains, the error's own description otherwise.
    static std::string messageForError(const platform::core::Error& error);

  protected:
    SupportsAlerts() = default;
    void showBannerOrToast(std::string message, bool failure);
    SupportsAlerts(const SupportsAlerts&) = default;
    SupportsAlerts& operator=(const SupportsAlerts&) = default;
};

/// The toast style of error and plain messages: message in the system font of 18 points,
/// medium; title 22 points, semibold; the named background colour and "toastMessage" text.
platform::components::ToastStyle toastStyle(const char* backgroundColorName);

/// A plain message as a toast at the bottom of the window's root screen for 4 s. Main
/// queue only; nothing is shown when the window has no root screen.
void showToastMessage(const std::string& message);

/// Asks the platform for the store review prompt (it decides whether to show it).
void requestAppReview();

}  // namespace riri
