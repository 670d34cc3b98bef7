/*
 * Presents a share sheet: a scrolling panel previews the items (the first image as a thumbnail,
 * beside their text), a row list below it offers one row per share activity, and a Cancel button
 * stays pinned under them. The offered activities come from shareActivities, given the excluded
 * types and whether any item is or offers a URL. Row indices map back to that list by computing it
 * again. Picking a row runs performShareActivity with the items resolved for that type and keeps
 * the sheet up until the outcome arrives. finished_ lets completionWithItemsHandler hear one end
 * only, whether it comes from a pick, Cancel, dismissAsUser or the user closing the sheet, and
 * working_ holds off Cancel and a second pick while an activity runs.
 */
#include "platform/ui/activity_view_controller.hpp"

#include <algorithm>

#include "platform/graphics/font.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/menu_list_view.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/share_activities.hpp"
#include "platform/ui/sheet_parts.hpp"
#include "platform/ui/status_notice.hpp"

namespace platform::ui {

namespace {

constexpr double kMargin = SheetParts::kMargin;
constexpr double kInset = SheetParts::kInset;
constexpr double kThumbnail = 64;
constexpr double kCancelHeight = SheetParts::kCancelHeight;
constexpr double kPopoverWidth = 360;

}  // namespace

ActivityViewController::ActivityViewController(std::vector<Item> items)
    : items_(std::move(items)) {}

// Null sources are skipped, a source that makes nothing adds nothing, and images are left out of
// the text.
std::string ActivityViewController::shownText() {
    // The items as an activity with no type of its own receives them: a source's real text,
    // not its placeholder.
    std::vector<ActivityItemValue> values;
    for (const auto& item : items_) {
        if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (*source) {
                if (auto made = (*source)->itemForActivityType(*this, std::nullopt)) {
                    values.push_back(std::move(*made));
                }
            }
        } else if (const auto* text = std::get_if<std::string>(&item)) {
            values.emplace_back(*text);
        } else if (const auto* url = std::get_if<core::URL>(&item)) {
            values.emplace_back(*url);
        }
    }
    return shareText(values);
}

// Only the placeholder of a source is consulted here, not the item it would make, so that the
// answer holds for every activity type.
bool ActivityViewController::offersAddress() {
    for (const auto& item : items_) {
        if (std::holds_alternative<core::URL>(item)) {
            return true;
        }
        if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item);
            source && *source &&
            std::holds_alternative<core::URL>((*source)->placeholderItem(*this))) {
            return true;
        }
    }
    return false;
}

// The row callback and pick both rely on this list matching the rows built in loadView, which
// holds while excludedActivityTypes and the items stay as they were at load.
std::vector<std::string> ActivityViewController::offeredActivityTypes() {
    std::vector<std::string> types;
    for (const auto& activity : shareActivities(excludedActivityTypes, offersAddress())) {
        types.push_back(activity.type);
    }
    return types;
}

void ActivityViewController::loadView() {
    // The 400-high root is only a starting size: layoutContainedViews works from whatever bounds
    // the root is given.
    auto root = std::make_shared<View>(graphics::Rect(0, 0, kPopoverWidth, 400));
    root->setBackgroundColor(graphics::Color::systemGroupedBackground());
    // A sheet on a phone's side is shorter than the sheet's parts: the choices scroll above
    // Cancel, which stays in sight.
    choices_ = std::make_shared<ScrollView>(root->bounds());
    root->addSubview(choices_);

    preview_ = std::make_shared<View>();
    SheetParts::stylePanel(*preview_);
    // Only the first image becomes a thumbnail. Layout reads the thumbnail as the first subview
    // and the label as the last.
    for (const auto& item : items_) {
        if (const auto* image = std::get_if<graphics::Image>(&item)) {
            auto thumbnail = std::make_shared<ImageView>();
            thumbnail->setImage(*image);
            thumbnail->setContentMode(ContentMode::scaleAspectFit);
            preview_->addSubview(thumbnail);
            break;
        }
    }
    auto text = std::make_shared<Label>();
    text->setText(shownText());
    text->setFont(graphics::Font::systemFont(13));
    text->setNumberOfLines(8);
    text->setLineBreakMode(graphics::LineBreakMode::byTruncatingTail);
    preview_->addSubview(text);
    choices_->addSubview(preview_);

    std::vector<MenuAction> rows;
    for (const auto& activity : shareActivities(excludedActivityTypes, offersAddress())) {
        rows.push_back(
            MenuAction{activity.title, std::nullopt, MenuElementState::off, false, false, {}});
    }
    // The captures are weak because the controller owns its root view, which holds these closures;
    // a strong capture would keep the controller alive through its own views.
    std::weak_ptr<ViewController> weak = weak_from_this();
    activities_ = std::make_shared<MenuListView>(std::move(rows), [weak](std::size_t index) {
        auto self = std::static_pointer_cast<ActivityViewController>(weak.lock());
        if (!self) {
            return;
        }
        const auto types = self->offeredActivityTypes();
        if (index < types.size()) {
            self->pick(types[index]);
        }
    });
    SheetParts::stylePanel(*activities_);
    choices_->addSubview(activities_);

    cancel_ = SheetParts::cancelButton([weak] {
        auto self = std::static_pointer_cast<ActivityViewController>(weak.lock());
        // Cancel is ignored while an activity runs; its outcome ends the sheet instead.
        if (self && !self->working_) {
            self->userComplete(std::nullopt);
        }
    });
    root->addSubview(cancel_);
    setView(root);
    layoutContainedViews();
    // As tall as the choices whole and Cancel under them, however short the first layout.
    const double gap = cancel_->frame().minY() - choices_->frame().maxY();
    setPreferredContentSize(
        {kPopoverWidth, choices_->contentSize().height + gap + kCancelHeight + kMargin});
}

void ActivityViewController::layoutContainedViews() {
    // Does nothing until loadView has built the parts.
    auto root = viewIfLoaded();
    if (!root || !preview_ || !choices_) {
        return;
    }
    // The parts stand inside the safe area (a turned phone's sensor housing and home
    // indicator).
    const auto safe = root->safeAreaInsets();
    const auto area = root->bounds();
    const double left = kMargin + safe.left;
    const double width =
        std::max(0.0, root->bounds().width() - 2 * kMargin - safe.left - safe.right);
    double textLeft = kInset;
    // With two subviews the first is the thumbnail, which pushes the text right by kThumbnail +
    // kInset.
    auto text = std::static_pointer_cast<Label>(preview_->subviews().back());
    if (preview_->subviews().size() > 1) {
        preview_->subviews().front()->setFrame(
            graphics::Rect(kInset, kInset, kThumbnail, kThumbnail));
        textLeft += kThumbnail + kInset;
    }
    // For example, at a width of 300 with a thumbnail, the text is 300 - 64 - 3 * kInset wide,
    // clamped at zero.
    const double textWidth = std::max(0.0, width - textLeft - kInset);
    // The tall proposal lets the label take as many lines as it needs, up to its limit of 8.
    const double textHeight = text->sizeThatFits({textWidth, 1000}).height;
    text->setFrame(graphics::Rect(textLeft, kInset, textWidth, textHeight));
    // The panel is as tall as its text or its thumbnail, whichever is taller, plus an inset above
    // and below.
    const double previewHeight =
        std::max(textHeight, preview_->subviews().size() > 1 ? kThumbnail : 0.0) + 2 * kInset;
    double y = kMargin;
    preview_->setFrame(graphics::Rect(left, y, width, previewHeight));
    y += previewHeight + kMargin;
    const auto rows =
        static_cast<double>(std::static_pointer_cast<MenuListView>(activities_)->actions().size());
    activities_->setFrame(graphics::Rect(left, y, width, rows * MenuListView::kRowHeight));
    y += rows * MenuListView::kRowHeight;
    const double gap = rows > 0 ? kMargin / 2 : 0;
    // Cancel follows the choices, or stands above the safe area's bottom with the choices
    // scrolling above it when they do not fit.
    const double cancelY =
        std::max(0.0, std::min(y + gap, area.height() - safe.bottom - kMargin / 2 - kCancelHeight));
    cancel_->setFrame(graphics::Rect(left, cancelY, width, kCancelHeight));
    // The viewport ends a gap above Cancel, while the content keeps its full height, so the rows
    // that don't fit scroll. Clamping keeps the old offset valid for the new sizes.
    choices_->setFrame(
        graphics::Rect(area.x(), area.y(), area.width(), std::max(0.0, cancelY - gap)));
    choices_->setContentSize({area.width(), y});
    choices_->setContentOffset(choices_->clampedOffset(choices_->contentOffset()));
}

// Unlike shownText, this includes images. The subject is taken from the first source that gives a
// non-empty one.
ActivityPerformed ActivityViewController::itemsFor(const std::string& activityType) {
    ActivityPerformed performed{activityType, {}, {}};
    for (const auto& item : items_) {
        if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (!*source) {
                continue;
            }
            if (auto made = (*source)->itemForActivityType(*this, activityType)) {
                performed.items.push_back(std::move(*made));
            }
            if (performed.subject.empty()) {
                performed.subject = (*source)->subjectForActivityType(*this, activityType);
            }
        } else if (const auto* text = std::get_if<std::string>(&item)) {
            performed.items.emplace_back(*text);
        } else if (const auto* url = std::get_if<core::URL>(&item)) {
            performed.items.emplace_back(*url);
        } else if (const auto* image = std::get_if<graphics::Image>(&item)) {
            performed.items.emplace_back(*image);
        }
    }
    return performed;
}

bool ActivityViewController::pick(const std::string& activityType) {
    // A pick is refused once the sheet has finished, while another activity runs, or for a type
    // that is not offered.
    const auto offered = offeredActivityTypes();
    if (finished_ || working_ ||
        std::find(offered.begin(), offered.end(), activityType) == offered.end()) {
        return false;
    }
    // The sheet stays until the activity ended, so its outcome is what the handler hears.
    working_ = true;
    std::weak_ptr<ActivityViewController> weak =
        std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // The saved-files notice appears only after a successful completion whose outcome lists saved
    // files.
    performShareActivity(itemsFor(activityType), [weak, activityType](ActivityOutcome outcome) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->working_ = false;
        if (outcome.error) {
            self->userFail(activityType, std::move(*outcome.error));
            return;
        }
        self->userComplete(activityType);
        if (!outcome.saved.empty()) {
            StatusNotice::show(savedFilesNotice(outcome.saved));
        }
    });
    return true;
}

// A missing type means cancel: performed_ is left as it was and completed is false.
void ActivityViewController::userComplete(const std::optional<std::string>& activityType) {
    if (activityType) {
        performed_ = itemsFor(*activityType);
    }
    finish(activityType, activityType.has_value());
}

void ActivityViewController::userFail(const std::string& activityType, core::Error error) {
    performed_ = itemsFor(activityType);
    error_ = std::move(error);
    finish(activityType, false);
}

// finished_ is set before dismissing so every later path returns early. The handler is copied into
// the closure, so calling it does not need the controller.
void ActivityViewController::finish(const std::optional<std::string>& activityType,
                                    bool completed) {
    if (finished_) {
        return;
    }
    finished_ = true;
    auto handler = completionWithItemsHandler;
    dismiss(true, [handler, activityType, completed] {
        if (handler) {
            handler(activityType, completed);
        }
    });
}

// This returns true while an activity runs even though nothing happens yet: the activity's outcome
// closes the sheet.
bool ActivityViewController::dismissAsUser() {
    if (finished_ || !presentingViewController()) {
        return false;
    }
    // An activity under way ends the sheet itself.
    if (!working_) {
        userComplete(std::nullopt);
    }
    return true;
}

void ActivityViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Closed by the user (a touch outside, Escape): a cancel, told once.
    if (!finished_ && isBeingDismissed()) {
        finished_ = true;
        if (auto handler = completionWithItemsHandler) {
            handler(std::nullopt, false);
        }
    }
}

}  // namespace platform::ui
