#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class DocumentInteractionController;

/// What a document interaction controller tells its delegate.
class DocumentInteractionDelegate {
  public:
    virtual ~DocumentInteractionDelegate() = default;
    /// The screen a preview is shown over; none: no preview.
    virtual std::shared_ptr<ui::ViewController>
    documentInteractionControllerViewControllerForPreview(DocumentInteractionController&) {
        return nullptr;
    }
    virtual void documentInteractionControllerDidEndPreview(DocumentInteractionController&) {}
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) {
    }
    /// The file chosen to open went to the desktop's opener, which ended: whether an
    /// application opened it.
    virtual void documentInteractionControllerDidEndOpening(DocumentInteractionController&,
                                                            bool /*opened*/) {}
};

class OpenInMenuController;

/// An offer of a file to other applications (the open-in menu) and its preview.
///
/// On this machine the menu has one choice, "Open", which hands the file to the desktop's
/// opener (ui::DesktopOpener::shared()); where it cannot open anything the menu cannot be
/// shown. The menu is presented over the window's frontmost screen (OpenInMenuController), so
/// a person reaches it as any sheet. Every offer is recorded for tests (history()). Main
/// queue only.
class DocumentInteractionController
    : public std::enable_shared_from_this<DocumentInteractionController> {
  public:
    /// One presentation of the menu, as tests read it back.
    struct Offer {
        std::string path;
        graphics::Rect rect;
        bool animated = false;
        /// The bar item the menu points at, when it was shown from one.
        std::weak_ptr<ui::BarButtonItem> item;
    };

    static std::shared_ptr<DocumentInteractionController> make(std::string path);
    ~DocumentInteractionController();

    const std::string& path() const { return path_; }
    std::shared_ptr<DocumentInteractionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DocumentInteractionDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Shows the open-in menu over `view`; false when no application can open the file.
    bool presentOpenInMenu(const graphics::Rect& rect, const std::shared_ptr<ui::View>& view,
                           bool animated);
    /// Shows the open-in menu pointing at a bar item; false when no application can open the
    /// file.
    bool presentOpenInMenu(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);
    bool isMenuOnShow() const { return menuOnShow_; }
    /// Closes the menu, as the user's dismissal does (the delegate hears of it).
    void dismissMenu(bool animated);
    /// Shows the preview over the delegate's screen; false without one.
    bool presentPreview(bool animated);
    bool isPreviewOnShow() const { return previewOnShow_; }

    // The user (simulated) ------------------------------------------------------------------
    /// Chooses "open with": the file goes to the desktop's opener, and the delegate hears how
    /// that ended (documentInteractionControllerDidEndOpening). False without a menu on show.
    bool userOpenWith();
    /// Closes the menu without a choice.
    void userDismissMenu();
    /// Closes the preview.
    void userEndPreview();

    // Process-wide -----------------------------------------------------------------------
    static std::vector<Offer> history();
    /// An empty history (tests).
    static void reset();

  private:
    explicit DocumentInteractionController(std::string path) : path_(std::move(path)) {}
    bool offer(Offer shown, const std::shared_ptr<ui::View>& anchor);
    void showMenu(const Offer& shown, const std::shared_ptr<ui::View>& anchor);
    void closeMenu(bool animated);

    std::string path_;
    std::weak_ptr<DocumentInteractionDelegate> delegate_;
    bool menuOnShow_ = false;
    bool previewOnShow_ = false;
    std::weak_ptr<OpenInMenuController> menu_;
};

}  // namespace platform::components
