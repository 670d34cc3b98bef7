/*
 * A bottom action sheet. ActionSheetControllerBase keeps sections of ActionSheetItem and, once its
 * view is loaded, builds one ActionSheetCell per item under an optional header inside an
 * ActionSheetCollectionView. That view sits at the screen's bottom above a dimming button. Taps on
 * a row go to tapItem and taps outside go to tapOutside; both dismiss through a SheetAnimation
 * that records its parameters with SideEffects before animating. Subclasses supply cells and the
 * header through makeCell, makeHeader, configureCell and configureHeader.
 */
#include "platform/components/action_sheet.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/side_effects.hpp"

namespace platform::components {

namespace {

// Text starts at 62 points: a 16-point margin, the 30-point image and a 16-point gap.
constexpr double kImageSide = 30;
constexpr double kTextLeft = 62;
constexpr double kDimmingAlpha = 0.4;

// "%g" keeps recorded numbers short: 0.3 gives "0.3" and 1.0 gives "1".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* curveName(SheetAnimation::Curve curve) {
    switch (curve) {
        case SheetAnimation::Curve::linear:
            return "linear";
        case SheetAnimation::Curve::easeIn:
            return "easeIn";
        case SheetAnimation::Curve::easeOut:
            return "easeOut";
        case SheetAnimation::Curve::easeInOut:
            return "easeInOut";
    }
    // Reached only for a value outside the four named curves.
    return "easeInOut";
}

}  // namespace

// Rows ------------------------------------------------------------------------------------

ActionSheetCell::ActionSheetCell()
    : titleLabel(std::make_shared<ui::Label>()),
      detailLabel(std::make_shared<ui::Label>()),
      imageView(std::make_shared<ui::ImageView>()),
      separatorView(std::make_shared<ui::View>()),
      selectedBackgroundView(std::make_shared<ui::View>()),
      button(std::make_shared<ui::Button>(ui::ButtonType::custom)) {
    titleLabel->setFont(graphics::Font::systemFont(17));
    detailLabel->setFont(graphics::Font::systemFont(13));
    separatorView->setBackgroundColor(graphics::Color::separator());
    selectedBackgroundView->setHidden(true);
    // The add order sets the stacking: the selection background is at the back and the button is
    // in front, covering the row.
    for (const auto& part : {selectedBackgroundView, std::static_pointer_cast<ui::View>(imageView),
                             std::static_pointer_cast<ui::View>(titleLabel),
                             std::static_pointer_cast<ui::View>(detailLabel), separatorView,
                             std::static_pointer_cast<ui::View>(button)}) {
        addSubview(part);
    }
}

void ActionSheetCell::setup(std::optional<std::string> title, std::optional<std::string> detail,
                            std::optional<graphics::Image> image) {
    titleLabel->setText(std::move(title));
    detailLabel->setText(std::move(detail));
    imageView->setImage(std::move(image));
    setNeedsLayout();
}

void ActionSheetCell::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // A detail that is set but empty counts as no detail, so the title is centred.
    const bool hasDetail = detailLabel->text() && !detailLabel->text()->empty();
    // With the 16-point right margin, a 375-point row leaves 375 - 62 - 16 = 297 points; narrow
    // rows clamp to 0 instead of going negative.
    const double textWidth = std::max(0.0, width - kTextLeft - 16);
    if (selectedBackgroundView) {
        selectedBackgroundView->setFrame(bounds());
    }
    imageView->setFrame(graphics::Rect(16, (height - kImageSide) / 2, kImageSide, kImageSide));
    // With a detail, the title sits at 8...30 and the detail at 30...48. Without one, the title is
    // centred: a 56-point row puts it at y = 17.
    titleLabel->setFrame(hasDetail ? graphics::Rect(kTextLeft, 8, textWidth, 22)
                                   : graphics::Rect(kTextLeft, (height - 22) / 2, textWidth, 22));
    detailLabel->setFrame(graphics::Rect(kTextLeft, 30, textWidth, 18));
    detailLabel->setHidden(!hasDetail);
    // A half-point line along the bottom edge, starting at the text column.
    separatorView->setFrame(graphics::Rect(kTextLeft, height - 0.5, width - kTextLeft, 0.5));
    // Above whatever a subclass added, so every touch on the row reaches it.
    bringSubviewToFront(button);
    button->setFrame(bounds());
}

std::shared_ptr<ActionSheetCell> ActionSheetCollectionView::cell(
    const ui::IndexPath& indexPath) const {
    // An index path outside the built rows gives nullptr instead of reading past the vectors.
    if (indexPath.section >= rows_.size() || indexPath.row >= rows_[indexPath.section].size()) {
        return nullptr;
    }
    return rows_[indexPath.section][indexPath.row];
}

// Movement --------------------------------------------------------------------------------

void SheetAnimation::run(const std::function<void()>& changes,
                         const std::function<void(bool)>& completion) const {
    std::map<std::string, std::string> info{
        {"duration", number(duration)}, {"delay", number(delay)}, {"curve", curveName(curve)}};
    if (springDamping) {
        info["springDamping"] = number(*springDamping);
    }
    if (initialSpringVelocity) {
        info["initialSpringVelocity"] = number(*initialSpringVelocity);
    }
    // The parameters are recorded before the animation starts, under the animation's name.
    ui::SideEffects::shared().record("sheet.animate", name, std::move(info));
    ui::View::animate(duration, changes, completion, delay);
}

// Sheet -----------------------------------------------------------------------------------

ActionSheetControllerBase::ActionSheetControllerBase() {
    // Over full screen, so the presenter stays visible behind the dimming layer.
    setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
}

void ActionSheetControllerBase::setSections(std::vector<std::vector<ActionSheetItem>> sections) {
    sections_ = std::move(sections);
    // Before the view loads, the sections are only stored; loadView builds the rows from them.
    if (collection_) {
        buildRows();
    }
}

const ActionSheetItem* ActionSheetControllerBase::item(const ui::IndexPath& indexPath) const {
    if (indexPath.section >= sections_.size() ||
        indexPath.row >= sections_[indexPath.section].size()) {
        return nullptr;
    }
    return &sections_[indexPath.section][indexPath.row];
}

std::shared_ptr<ActionSheetCollectionView> ActionSheetControllerBase::collectionView() {
    // Loading the view first guarantees that collection_ exists when returned.
    loadViewIfNeeded();
    return collection_;
}

// Header plus one itemHeight per item. Header 44 with sections of 3 and 2 items at 56 gives 44 +
// 280 = 324.
double ActionSheetControllerBase::contentHeight() const {
    double height = headerHeight;
    for (const auto& section : sections_) {
        height += itemHeight * static_cast<double>(section.size());
    }
    return height;
}

void ActionSheetControllerBase::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::clear());
    dimming_ = std::make_shared<ui::Button>(root->bounds(), ui::ButtonType::custom);
    dimming_->setBackgroundColor(graphics::Color::black().withAlphaComponent(kDimmingAlpha));
    dimming_->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    dimming_->setAccessibilityLabel(std::string("Dismiss"));
    // The action holds a weak reference, so the button never keeps its controller alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dimming_->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<ActionSheetControllerBase>(weak.lock())) {
                self->tapOutside();
            }
        },
        ui::controlEventTouchUpInside);
    root->addSubview(dimming_);
    collection_ = std::make_shared<ActionSheetCollectionView>();
    collection_->setClipsToBounds(true);
    root->addSubview(collection_);
    setView(root);
    // Runs after collection_ is made, since buildRows reads it without a check.
    buildRows();
}

void ActionSheetControllerBase::buildRows() {
    // Old cells and the header are removed first, so a rebuild after setSections leaves no stale
    // rows.
    for (const auto& section : collection_->rows_) {
        for (const auto& cell : section) {
            cell->removeFromSuperview();
        }
    }
    collection_->rows_.clear();
    if (collection_->header_) {
        collection_->header_->removeFromSuperview();
        collection_->header_.reset();
    }
    if (headerHeight > 0) {
        collection_->header_ = makeHeader();
        configureHeader(*collection_->header_);
        collection_->addSubview(collection_->header_);
    }
    // Every row exists before any is configured: a configuration may ask for the counts.
    for (const auto& section : sections_) {
        auto& cells = collection_->rows_.emplace_back();
        for (std::size_t row = 0; row < section.size(); ++row) {
            cells.push_back(makeCell());
            collection_->addSubview(cells.back());
        }
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (std::size_t section = 0; section < sections_.size(); ++section) {
        for (std::size_t row = 0; row < sections_[section].size(); ++row) {
            auto& cell = *collection_->rows_[section][row];
            // The item pointer points into sections_ and stays valid until setSections replaces
            // them, which rebuilds every cell anyway.
            configureCell(cell, &sections_[section][row], ui::IndexPath{section, row});
            cell.button->setEnabled(sections_[section][row].enabled);
            cell.button->setAccessibilityLabel(sections_[section][row].title);
            // The action keeps indices, not the item; tapItem looks the item up again and ignores
            // a path outside the current sections.
            cell.button->addAction(
                [weak, section, row](ui::Control&) {
                    if (auto self =
                            std::static_pointer_cast<ActionSheetControllerBase>(weak.lock())) {
                        self->tapItem(ui::IndexPath{section, row});
                    }
                },
                ui::controlEventTouchUpInside);
        }
    }
    layoutRows();
}

void ActionSheetControllerBase::layoutRows() {
    if (!collection_) {
        return;
    }
    const auto area = view()->bounds();
    // The sheet is capped at maximumWidth when one is set, and centred horizontally.
    const double width =
        settings.maximumWidth ? std::min(area.width(), *settings.maximumWidth) : area.width();
    const double bottomInset = view()->safeAreaInsets().bottom;
    const double height = contentHeight();
    // The frame reaches into the bottom safe area. An 812-point area with content 324 and inset 34
    // gives y = 454 and a height of 358.
    collection_->setFrame(graphics::Rect((area.width() - width) / 2,
                                         area.height() - height - bottomInset, width,
                                         height + bottomInset));
    // The content size leaves out the inset, so rows end where the safe area begins.
    collection_->setContentSize(graphics::Size{width, height});
    double y = 0;
    if (collection_->header_) {
        collection_->header_->setFrame(graphics::Rect(0, 0, width, headerHeight));
        y = headerHeight;
    }
    for (const auto& section : collection_->rows_) {
        for (const auto& cell : section) {
            cell->setFrame(graphics::Rect(0, y, width, itemHeight));
            y += itemHeight;
        }
    }
}

void ActionSheetControllerBase::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    layoutRows();
}

// Gives false for a missing or disabled item. Otherwise the item's handler runs only as the
// dismissal's completion.
bool ActionSheetControllerBase::tapItem(const ui::IndexPath& indexPath) {
    const auto* chosen = item(indexPath);
    if (!chosen || !chosen->enabled) {
        return false;
    }
    dismissSheet(chosen->handler);
    return true;
}

bool ActionSheetControllerBase::tapOutside() {
    if (!settings.dismissOnTapOutside) {
        return false;
    }
    dismissSheet();
    return true;
}

// Only a presented sheet that allows outside taps dismisses; otherwise the result is false.
bool ActionSheetControllerBase::dismissAsUser() {
    return presentingViewController() && tapOutside();
}

void ActionSheetControllerBase::dismissSheet(std::function<void()> completion) {
    auto presenter = presentingViewController();
    // A throwaway view stands in when nothing presents the sheet; dismissPresentedView does not
    // use this argument.
    auto presenting = presenter ? presenter->view() : std::make_shared<ui::View>();
    dismissPresentedView(*view(), *presenting, settings.dismissalDuration,
                         [completion = std::move(completion)](bool) {
                             if (completion) {
                                 completion();
                             }
                         });
}

void ActionSheetControllerBase::dismissPresentedView(ui::View& presented, ui::View&,
                                                     double duration,
                                                     std::function<void(bool)> completion) {
    // The order is willDismissHook, the slide, then didDismissHook if the controller is still
    // alive, and the completion in every case.
    willDismissHook();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    SheetAnimation slide{"dismiss",
                         duration,
                         0,
                         SheetAnimation::Curve::easeIn,
                         settings.dismissalSpringDamping,
                         settings.dismissalInitialSpringVelocity};
    slide.run([this, &presented] { customDismissalAnimation(presented); },
              [weak, this, completion = std::move(completion)](bool finished) {
                  if (weak.lock()) {
                      didDismissHook();
                  }
                  if (completion) {
                      completion(finished);
                  }
              });
}

void ActionSheetControllerBase::customDismissalAnimation(ui::View& presented) {
    if (collection_) {
        auto frame = collection_->frame();
        // Moves the rows just below the presented view's bottom edge while the dimming layer fades
        // out.
        frame.origin.y = presented.bounds().height();
        collection_->setFrame(frame);
    }
    if (dimming_) {
        dimming_->setAlpha(0);
    }
}

void ActionSheetControllerBase::didDismissHook() {
    if (presentingViewController()) {
        // Not animated, because the slide has already run.
        dismiss(false);
    }
}

}  // namespace platform::components
