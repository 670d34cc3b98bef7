/*
 * Shows errors and messages as toasts or banners. The showError overloads turn an error into text,
 * through messageForError or the application's backend wording. showErrorToast and
 * showSuccessToast both lead to showBannerOrToast, which later, on the main queue, picks a toast
 * on the window's root view on a tablet or a banner in the adopting screen on a phone. toastStyle
 * supplies the shared look, and showToastMessage shows a plain toast at once on the calling
 * thread.
 */
#include "app/supports_alerts.hpp"

#include <memory>

#include "app/app_singleton.hpp"
#include "app/shell_helpers.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;

namespace {

constexpr double kFailureToastDuration = 3.0;
constexpr double kMessageToastDuration = 4.0;

/// The view of the application window's root screen, if there is one.
std::shared_ptr<ui::View> windowRootView() {
    // Any missing link in the chain (no window, or no root screen) gives nullptr, so callers show
    // nothing.
    auto window = ui::Application::shared().window();
    auto root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

}  // namespace

components::ToastStyle toastStyle(const char* backgroundColorName) {
    components::ToastStyle style;
    style.messageFont = graphics::Font::systemFont(18, graphics::FontWeight::medium);
    style.titleFont = graphics::Font::systemFont(22, graphics::FontWeight::semibold);
    if (auto background = graphics::Color::named(backgroundColorName)) {
        style.backgroundColor = *background;
    }
    if (auto text = graphics::Color::named("toastMessage")) {
        style.messageColor = *text;
        style.titleColor = *text;
    }
    return style;
}

std::string SupportsAlerts::messageForError(const platform::core::Error& error) {
    // Checked before isConnectivityError, since that helper returns false for every URL loading
    // error; without this branch the not-connected code would fall through to the error's own
    // description.
    if (error.domain == platform::core::kURLErrorDomain &&
        error.code == platform::core::url_error::notConnectedToInternet) {
        return platform::core::localized("loadErrorMessage");
    }
    if (isConnectivityError(error)) {
        return platform::core::localized("internetErrorMessage");
    }
    if (!error.localizedDescription.empty()) {
        return error.localizedDescription;
    }
    // Used only when the error has no description; for example domain "X" with code 7 reads "The
    // operation couldn’t be completed. (X error 7.)".
    return "The operation couldn\u2019t be completed. (" + error.domain + " error " +
           std::to_string(error.code) + ".)";
}

void SupportsAlerts::showError(const platform::core::Error& error) {
    showErrorToast(messageForError(error));
}

void SupportsAlerts::showError(const ServiceError& error) {
    // ServiceError is a variant: only its platform error alternative goes through messageForError,
    // and every other kind takes the backend wording or its generic description.
    if (const auto* platformError = std::get_if<platform::core::Error>(&error)) {
        showError(*platformError);
        return;
    }
    // The backend client's own kinds read as the words the application has for them, never
    // as a type name and a number.
    showErrorToast(AppSingleton::backendErrorMessage(error).value_or(localizedDescription(error)));
}

void SupportsAlerts::showErrorToast(std::string message) {
    showBannerOrToast(std::move(message), true);
}

void SupportsAlerts::showSuccessToast(std::string message) {
    showBannerOrToast(std::move(message), false);
}

void SupportsAlerts::showBannerOrToast(std::string message, bool failure) {
    std::shared_ptr<ui::ViewController> screen;
    // The cast finds the screen when the adopter is a view controller. Locking the weak reference
    // gives an owning pointer that the queued block holds, so the screen lives until the block
    // runs; it is null when the adopter is not held by a shared_ptr.
    if (auto* controller = dynamic_cast<ui::ViewController*>(this)) {
        screen = controller->weak_from_this().lock();
    }
    platform::core::MainQueue::shared().async([screen, failure, message = std::move(message)] {
        // On a tablet the toast goes on the window's root view, so a null screen still shows it.
        // On a phone with no screen nothing is shown, yet a failure still plays the error haptic
        // below.
        if (ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::tablet) {
            if (auto root = windowRootView()) {
                components::Toast::show(
                    root, message, failure ? kFailureToastDuration : kMessageToastDuration,
                    components::ToastPosition::bottom,
                    toastStyle(failure ? "toastErrorBackground" : "toastBackground"));
            }
        } else if (screen) {
            components::BannerView::make(
                message, std::nullopt,
                failure ? components::BannerStyle::error : components::BannerStyle::success)
                ->show(screen);
        }
        if (failure) {
            ui::NotificationFeedbackGenerator().notificationOccurred(
                ui::NotificationFeedbackType::error);
        }
    });
}

void showToastMessage(const std::string& message) {
    // Unlike showBannerOrToast this does not hop to the main queue; showToastMessageOnMain is the
    // queued form for other threads.
    if (auto root = windowRootView()) {
        components::Toast::show(root, message, kMessageToastDuration,
                                components::ToastPosition::bottom, toastStyle("toastBackground"));
    }
}

void requestAppReview() {
    ui::Application::shared().requestReview();
}

}  // namespace riri
