/*
 * Builds a themed action sheet from three parts. A row cell has a rounded picture and a
 * translucent pressed state, and a header has a centred bold title over a one-point line. The
 * controller wires both into the sheet through its configuration closures. It also lays a
 * background-coloured cover under the rows that reaches below them, and replaces the sheet's
 * dismissal with a short lift of the rows followed by a spring. The header's label and line and
 * the controller's cover are made on first request, so every caller gets the same view.
 */
#include "search/quake_action_controller.hpp"

#include <algorithm>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace riri {

namespace components = platform::components;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

constexpr double kPressedAlpha = 0.15;
constexpr double kDisabledAlpha = 0.5;

std::optional<graphics::Color> named(const char* name) {
    return graphics::Color::named(name);
}

}  // namespace

QuakeActionSheetCell::QuakeActionSheetCell() {
    setBackgroundColor(graphics::Color::systemBackground());
    imageView->setClipsToBounds(true);
    imageView->layer().cornerRadius = 5;
    auto pressed = std::make_shared<ui::View>();
    // Pressed rows are darkened by black at 15% opacity.
    pressed->setBackgroundColor(graphics::Color::black().withAlphaComponent(kPressedAlpha));
    pressed->setHidden(true);
    // Any default selected background is taken out of the view tree before the replacement goes
    // behind the cell's content at index 0.
    if (selectedBackgroundView) {
        selectedBackgroundView->removeFromSuperview();
    }
    selectedBackgroundView = pressed;
    insertSubview(pressed, 0);
}

QuakeActionControllerHeader::QuakeActionControllerHeader() {
    setBackgroundColor(graphics::Color::systemBackground());
    addSubview(label());
    // The label fills the header; the line is added after it, so it draws on top.
    label()->pinToSuperview();
    addSubview(bottomLine());
}

std::shared_ptr<ui::Label> QuakeActionControllerHeader::label() {
    if (!label_) {
        label_ = std::make_shared<ui::Label>();
        label_->setTextAlignment(graphics::TextAlignment::center);
        label_->setBackgroundColor(graphics::Color::systemBackground());
        label_->setFont(graphics::Font::boldSystemFont(16));
        if (auto colour = named("themedLabel")) {
            label_->setTextColor(*colour);
        }
    }
    return label_;
}

std::shared_ptr<ui::View> QuakeActionControllerHeader::bottomLine() {
    if (!bottomLine_) {
        bottomLine_ = std::make_shared<ui::View>();
        bottomLine_->setBackgroundColor(named("themedLabel"));
    }
    return bottomLine_;
}

void QuakeActionControllerHeader::layoutSubviews() {
    View::layoutSubviews();
    const auto area = bounds();
    // Runs on every layout pass, so the line stays on the header's bottom point at any size.
    bottomLine()->setFrame(graphics::Rect(0, area.height() - 1, area.width(), 1));
}

std::shared_ptr<QuakeActionController> QuakeActionController::create() {
    return std::make_shared<QuakeActionController>();
}

QuakeActionController::QuakeActionController() {
    settings.maximumWidth.reset();
    settings.dismissOnTapOutside = true;
    settings.dismissOnSwipeDown = true;
    settings.scrollEnabled = false;
    settings.presentationDuration = 0.5;
    settings.dismissalDuration = 0.2;
    itemHeight = QuakeActionSheetCell::kHeight;
    headerHeight = QuakeActionControllerHeader::kHeight;
    // The sheet calls this with each section title; it only sets the text, since label() already
    // did the styling.
    headerConfiguration = [](QuakeActionControllerHeader& header, const std::string& title) {
        header.label()->setText(title);
    };
    // Held by the sheet itself, so `this` outlives it.
    cellConfiguration = [this](QuakeActionSheetCell& cell, const components::ActionSheetItem* item,
                               const ui::IndexPath& indexPath) {
        if (item) {
            cell.setup(item->title, item->detail, item->image);
        } else {
            cell.setup(std::nullopt, std::nullopt, std::nullopt);
        }
        // The configuration runs only while the sheet builds its rows, so the collection
        // is there to ask.
        const auto collection = collectionView();
        // The last row of a section has no separator: with 4 items, row 3 gives 3 + 1 == 4 and
        // hides it.
        cell.separatorView->setHidden(collection->numberOfItems(indexPath.section) ==
                                      indexPath.row + 1);
        // Disabled items are drawn at half opacity; an empty slot (null item) stays opaque, with
        // its texts cleared.
        cell.setAlpha(!item || item->enabled ? 1.0 : kDisabledAlpha);
        // Every title reads alike, a destructive one included: its picture tells it apart.
        if (auto colour = named("darkLabel")) {
            cell.titleLabel->setTextColor(*colour);
        }
        if (auto colour = named("darkLabelSecondary")) {
            cell.detailLabel->setTextColor(*colour);
        }
        cell.imageView->setTintColor(named("darkLabel"));
    };
}

std::shared_ptr<ui::View> QuakeActionController::hideBottomSpaceView() {
    if (!hideBottomSpaceView_) {
        hideBottomSpaceView_ = std::make_shared<ui::View>();
        // Flexible width with a flexible bottom margin keeps the cover pinned to the top of the
        // collection as it resizes.
        hideBottomSpaceView_->setAutoresizingMask(ui::flexibleWidth | ui::flexibleBottomMargin);
        hideBottomSpaceView_->setBackgroundColor(graphics::Color::systemBackground());
        // It reaches below the screen so that the sheet's spring never uncovers what is under.
        hideBottomSpaceView_->setOverhangsDeliberately(true);
        sizeBottomCover();
    }
    return hideBottomSpaceView_;
}

void QuakeActionController::sizeBottomCover() {
    const auto collection = collectionView();
    const auto insets = view()->safeAreaInsets();
    // The cover sits at the collection's origin. It is as wide as the collection less the side
    // insets, and as tall as the content plus kCoverExtra plus the bottom safe inset.
    hideBottomSpaceView_->setFrame(
        graphics::Rect(0, 0, collection->frame().width() - insets.left - insets.right,
                       contentHeight() + kCoverExtra + insets.bottom));
}

void QuakeActionController::viewDidLoad() {
    ActionSheetController::viewDidLoad();
    auto collection = collectionView();
    // With clipping off, the part of the cover below the collection's bounds can show; sending it
    // to the back keeps the rows above it.
    collection->setClipsToBounds(false);
    auto cover = hideBottomSpaceView();
    collection->addSubview(cover);
    collection->sendSubviewToBack(cover);
}

void QuakeActionController::viewSafeAreaInsetsDidChange() {
    ActionSheetController::viewSafeAreaInsetsDidChange();
    (void)hideBottomSpaceView();
    sizeBottomCover();
}

void QuakeActionController::dismissPresentedView(ui::View& presented, ui::View& presenting,
                                                 double duration,
                                                 std::function<void(bool)> completion) {
    (void)presenting;
    willDismissHook();
    // The spring settings are copied into locals, so the nested closures capture values rather
    // than the controller.
    const double damping = settings.dismissalSpringDamping;
    const double velocity = settings.dismissalInitialSpringVelocity;
    // The animations hold only a weak pointer, so a controller that is already gone is skipped and
    // its hooks are not called.
    std::weak_ptr<QuakeActionController> weak =
        std::static_pointer_cast<QuakeActionController>(shared_from_this());
    // The presented view is the sheet's own root, which its presentation keeps.
    auto sheetView = presented.shared_from_this();
    const components::SheetAnimation lift{
        "lift",       kLiftDuration, 0, components::SheetAnimation::Curve::easeIn,
        std::nullopt, std::nullopt};
    lift.run(
        [weak] {
            if (auto sheet = weak.lock()) {
                auto collection = sheet->collectionView();
                auto frame = collection->frame();
                frame.origin.y -= kLift;
                collection->setFrame(frame);
            }
        },
        [weak, sheetView, duration, damping, velocity, completion](bool) {
            // The spring gets what is left of the given duration after the lift, never less than
            // zero.
            const components::SheetAnimation spring{
                "spring", std::max(0.0, duration - kLiftDuration),
                0,        components::SheetAnimation::Curve::easeIn,
                damping,  velocity};
            spring.run(
                [weak, sheetView] {
                    // The transform is reset before the custom dismissal animation sets its own
                    // final state.
                    sheetView->setTransform(graphics::AffineTransform::identity());
                    if (auto sheet = weak.lock()) {
                        sheet->customDismissalAnimation(*sheetView);
                    }
                },
                [weak, completion](bool finished) {
                    if (auto sheet = weak.lock()) {
                        sheet->didDismissHook();
                    }
                    // The completion reports whether the spring finished; the lift's flag is
                    // ignored.
                    if (completion) {
                        completion(finished);
                    }
                });
        });
}

}  // namespace riri
