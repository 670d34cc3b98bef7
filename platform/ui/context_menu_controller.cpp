/*
 * Builds, presents and lays out the modal long-press menu of a table row. presentForRow asks the
 * table for the row's configuration and preview, then presents from the controller holding the
 * table. loadView builds a dimming button over the whole screen, a rounded frame holding the
 * preview's view with a clear button over it, and the action list. layoutContainedViews places
 * these views. The actions of these views capture the controller weakly, so they do not keep it
 * alive.
 */
#include "platform/ui/context_menu_controller.hpp"

#include <algorithm>

#include "platform/graphics/screen.hpp"
#include "platform/ui/menu_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_delegate.hpp"

namespace platform::ui {

namespace {

constexpr double kMenuMargin = 16;
constexpr double kMenuGap = 12;
constexpr double kCorner = 14;
constexpr double kPreviewWidth = 360;
constexpr double kPreviewShare = 0.55;

}  // namespace

ContextMenuController::ContextMenuController(
    std::shared_ptr<ContextMenuConfiguration> configuration,
    std::shared_ptr<ViewController> preview, Commit commit)
    : configuration_(std::move(configuration)),
      preview_(std::move(preview)),
      commit_(std::move(commit)) {
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

bool ContextMenuController::presentForRow(TableView& table, const IndexPath& row) {
    std::shared_ptr<ViewController> preview;
    auto configuration = table.userLongPressRow(row, &preview);
    // Both a configuration from the delegate and a controller to present from are needed. Lacking
    // either, nothing is shown.
    auto presenter = controllerHolding(table);
    if (!configuration || !presenter) {
        return false;
    }
    std::weak_ptr<View> weakTable = table.shared_from_this();
    auto menu = std::make_shared<ContextMenuController>(
        configuration, std::move(preview), [weakTable, configuration] {
            // shared_from_this yields a View pointer, so it is cast back to reach the table's
            // delegate.
            auto shown = std::static_pointer_cast<TableView>(weakTable.lock());
            auto delegate = shown ? shown->delegate() : nullptr;
            if (delegate) {
                ContextMenuAnimator animator;
                delegate->willPerformPreviewAction(*shown, *configuration, animator);
                // The delegate's animations and completions run right away, in the order they were
                // added.
                animator.run();
            }
        });
    presenter->present(menu, true);
    // Reports whether presentation actually took effect, judged by the menu now having a
    // presenter.
    return static_cast<bool>(menu->presentingViewController());
}

std::shared_ptr<Button> ContextMenuController::previewButton() {
    loadViewIfNeeded();
    return previewButton_;
}

std::shared_ptr<MenuListView> ContextMenuController::actionList() {
    loadViewIfNeeded();
    return actions_;
}

void ContextMenuController::commitPreview() {
    closeThenRun(*this, commit_);
}

bool ContextMenuController::chooseAction(std::size_t index) {
    return closeThenChoose(*this, configuration_->actions, index);
}

bool ContextMenuController::dismissAsUser() {
    // Returns false when the menu is not on screen, so a repeated dismissal does nothing.
    if (!presentingViewController()) {
        return false;
    }
    dismiss(true);
    return true;
}

void ContextMenuController::loadView() {
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ContextMenuController>(weak.lock()); };

    dimming_ = std::make_shared<Button>(root->bounds(), ButtonType::custom);
    dimming_->setBackgroundColor(graphics::Color::black().withAlphaComponent(0.4));
    dimming_->setAutoresizingMask(flexibleWidth | flexibleHeight);
    dimming_->setAccessibilityLabel(std::string("Dismiss"));
    // A touch on the dimmed area outside the frame closes the menu without running any action.
    dimming_->addAction(
        [weak](Control&) {
            if (auto menu = weak.lock()) {
                menu->dismissAsUser();
            }
        },
        controlEventTouchUpInside);
    root->addSubview(dimming_);

    frame_ = std::make_shared<View>();
    frame_->setBackgroundColor(graphics::Color::systemBackground());
    frame_->layer().cornerRadius = kCorner;
    // Clipping makes the preview's view follow the frame's rounded corners.
    frame_->layer().masksToBounds = true;
    root->addSubview(frame_);
    if (preview_) {
        // The preview becomes a child controller, and its view is inserted under the clear preview
        // button, which takes its touches.
        addChild(preview_);
        frame_->addSubview(preview_->view());
        preview_->didMove(this);
    }
    previewButton_ = std::make_shared<Button>(ButtonType::custom);
    previewButton_->setAccessibilityLabel(std::string("Preview"));
    previewButton_->addAction(
        [self](Control&) {
            if (auto menu = self()) {
                menu->commitPreview();
            }
        },
        controlEventTouchUpInside);
    frame_->addSubview(previewButton_);

    actions_ = std::make_shared<MenuListView>(configuration_->actions, [self](std::size_t i) {
        if (auto menu = self()) {
            menu->chooseAction(i);
        }
    });
    actions_->layer().cornerRadius = kCorner;
    actions_->layer().masksToBounds = true;
    // An empty action list is hidden, so layout gives its room and gap to the preview.
    actions_->setHidden(configuration_->actions.empty());
    root->addSubview(actions_);
    setView(root);
}

void ContextMenuController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root || !frame_) {
        return;
    }
    const auto area = root->bounds();
    const auto insets = root->safeAreaInsets();
    const auto menuSize = actions_->isHidden() ? graphics::Size{0, 0} : actions_->preferredSize();
    // Example: an area of 390x844 with insets of 47 top and 34 bottom and a 250x200 menu gives
    // width min(358,360)=358. room is 844-47-34-32-212=519 and height min(519, 464.2)=464.2. top
    // is 47+16+27.4=90.4, and the menu sits at y 566.6, 250 wide, left-aligned with the frame at x
    // 16.
    const double width = std::min(area.width() - 2 * kMenuMargin, kPreviewWidth);
    const double room = area.height() - insets.top - insets.bottom - 2 * kMenuMargin -
                        (menuSize.height > 0 ? menuSize.height + kMenuGap : 0);
    // Clamped at zero, so a screen shorter than the margins and menu yields an empty frame, not a
    // negative height.
    const double height = std::max(0.0, std::min(room, area.height() * kPreviewShare));
    const double top = insets.top + kMenuMargin + std::max(0.0, (room - height) / 2);
    frame_->setFrame(graphics::Rect((area.width() - width) / 2, top, width, height));
    if (preview_ && preview_->isViewLoaded()) {
        preview_->view()->setFrame(frame_->bounds());
    }
    previewButton_->setFrame(frame_->bounds());
    if (!actions_->isHidden()) {
        const double menuWidth = std::min(menuSize.width, width);
        actions_->setFrame(graphics::Rect((area.width() - width) / 2, top + height + kMenuGap,
                                          menuWidth, menuSize.height));
    }
}

}  // namespace platform::ui
