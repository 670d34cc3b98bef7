/*
 * Holds one bar button's content (title, image, system item or custom view) and its action.
 * Tapping runs a copy of the action while the item is kept alive. The shown text falls back from
 * the title to a fixed name per system item.
 */
#include "platform/ui/bar_button_item.hpp"

#include "platform/ui/view.hpp"

namespace platform::ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(graphics::Image image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

// Only the done system item gets the done style; every other system item is plain.
BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : style_(item == BarButtonSystemItem::done ? BarButtonItemStyle::done
                                               : BarButtonItemStyle::plain),
      systemItem_(item),
      action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView)) {}

void BarButtonItem::setTarget(std::weak_ptr<void> target, Action action) {
    // While the target is gone the action stays set, so tap() still returns true but nothing runs.
    action_ = [target = std::move(target), action = std::move(action)](BarButtonItem& item) {
        if (auto alive = target.lock()) {
            action(item);
        }
    };
}

bool BarButtonItem::tap() {
    if (!enabled_ || !action_) {
        return false;
    }
    // Keep the item alive and the action intact while it runs (it may replace either).
    auto self = weak_from_this().lock();
    Action action = action_;
    action(*this);
    return true;
}

std::string BarButtonItem::displayText() const {
    // A set title wins even when it is empty.
    if (title_) {
        return *title_;
    }
    if (!systemItem_) {
        return "";
    }
    // Indexed by the enum's order, so this list must follow BarButtonSystemItem; flexibleSpace and
    // fixedSpace show no text.
    static constexpr const char* kNames[] = {
        "Done",  "Cancel", "Edit",     "Save",      "Add",          "",        "",     "Compose",
        "Reply", "Action", "Organize", "Bookmarks", "Search",       "Refresh", "Stop", "Camera",
        "Trash", "Play",   "Pause",    "Rewind",    "Fast Forward", "Close"};
    return kNames[static_cast<int>(*systemItem_)];
}

}  // namespace platform::ui
