#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

/// The system's activity types a share sheet can leave out.
namespace activity_type {
inline constexpr const char* airDrop = "com.apple.UIKit.activity.AirDrop";
inline constexpr const char* print = "com.apple.UIKit.activity.Print";
inline constexpr const char* assignToContact = "com.apple.UIKit.activity.AssignToContact";
inline constexpr const char* saveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
inline constexpr const char* addToReadingList = "com.apple.UIKit.activity.AddToReadingList";
inline constexpr const char* postToFlickr = "com.apple.UIKit.activity.PostToFlickr";
inline constexpr const char* postToVimeo = "com.apple.UIKit.activity.PostToVimeo";
inline constexpr const char* postToWeibo = "com.apple.UIKit.activity.PostToWeibo";
inline constexpr const char* postToTencentWeibo = "com.apple.UIKit.activity.TencentWeibo";
inline constexpr const char* copyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr const char* message = "com.apple.UIKit.activity.Message";
inline constexpr const char* mail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* postToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* postToFacebook = "com.apple.UIKit.activity.PostToFacebook";
/// The activities of this system's own: a file in the user's documents, the desktop's opener.
inline constexpr const char* saveToFile = "platform.activity.SaveToFile";
inline constexpr const char* openWithDesktop = "platform.activity.OpenWithDesktop";
}  // namespace activity_type

class ActivityViewController;
class ScrollView;
class ActivityItemSource;

/// What a share sheet offers: a text, an address, an image, or a source that makes the item
/// for the activity the user picks.
using ActivityItem =
    std::variant<std::string, core::URL, graphics::Image, std::shared_ptr<ActivityItemSource>>;
/// An item as an activity receives it.
using ActivityItemValue = std::variant<std::string, core::URL, graphics::Image>;

/// Makes a share item for the activity picked (none: no activity, a cancel).
class ActivityItemSource {
  public:
    virtual ~ActivityItemSource() = default;
    /// What kind of item this is, before any activity is picked.
    virtual ActivityItemValue placeholderItem(ActivityViewController& sheet) = 0;
    /// The item for the activity; none leaves it out.
    virtual std::optional<ActivityItemValue> itemForActivityType(
        ActivityViewController& sheet, const std::optional<std::string>& activityType) = 0;
    /// The subject line for the activity (mail); empty by default.
    virtual std::string subjectForActivityType(ActivityViewController& /*sheet*/,
                                               const std::optional<std::string>& /*activityType*/) {
        return {};
    }
};

/// What the activity picked by the user received.
struct ActivityPerformed {
    std::string activityType;
    std::vector<ActivityItemValue> items;
    /// The first non-empty subject of the item sources.
    std::string subject;
};

/// The share sheet: texts, addresses and images offered to the activities the user picks
/// from. It shows the items as the default activity receives them, a row per activity this
/// system performs (copy, save to a file, open, mail; less the excluded ones) and Cancel.
/// A picked activity runs with the items made for it; once it ended (the desktop's opener
/// too) the sheet closes and the completion handler hears the activity's type and whether it
/// succeeded, and a save tells the person where its files went (StatusNotice). Cancel, a
/// touch outside or any other dismissal by the user is heard as no activity, not completed;
/// while an activity is under way they do nothing.
class ActivityViewController : public ViewController {
  public:
    using Item = ActivityItem;
    /// The activity picked (none when cancelled) and whether it completed.
    using CompletionHandler =
        std::function<void(const std::optional<std::string>& activityType, bool completed)>;

    explicit ActivityViewController(std::vector<Item> items);

    std::string className() const override { return "ActivityViewController"; }
    const std::vector<Item>& activityItems() const { return items_; }
    std::vector<std::string> excludedActivityTypes;
    CompletionHandler completionWithItemsHandler;

    /// The user picks an offered activity: it runs (performShareActivity), and the sheet
    /// closes with its result once it ended. False when the activity is not offered or
    /// another one is under way.
    bool pick(const std::string& activityType);
    /// The activities offered, in the order of their rows.
    std::vector<std::string> offeredActivityTypes();
    /// The texts shown for the items (the default activity's items), a line each.
    std::string shownText();

    /// Acts as the user, with the activity's outcome given: picks an activity (completed)
    /// or cancels (none). A picked activity first receives the items (performed()).
    void userComplete(const std::optional<std::string>& activityType);
    /// The picked activity fails with `error`: it received the items, the sheet closes and
    /// the handler hears it as not completed.
    void userFail(const std::string& activityType, core::Error error);

    /// The items the picked activity received; none before a pick or after a cancel.
    const std::optional<ActivityPerformed>& performed() const { return performed_; }
    /// The error of a failed activity.
    const std::optional<core::Error>& activityError() const { return error_; }
    /// The items as `activityType` would receive them (sources asked now).
    ActivityPerformed itemsFor(const std::string& activityType);

    void loadView() override;
    void layoutContainedViews() override;
    /// Escape or a touch outside: Cancel, wherever the sheet stands (full screen too).
    bool dismissAsUser() override;
    void viewDidDisappear(bool animated) override;

  private:
    void finish(const std::optional<std::string>& activityType, bool completed);
    bool offersAddress();

    std::vector<Item> items_;
    bool finished_ = false;
    /// A picked activity has not ended yet.
    bool working_ = false;
    /// The preview and the activities, which scroll when the sheet is too short for them.
    std::shared_ptr<ScrollView> choices_;
    std::shared_ptr<View> preview_;
    std::shared_ptr<View> activities_;
    std::shared_ptr<View> cancel_;
    std::optional<ActivityPerformed> performed_;
    std::optional<core::Error> error_;
};

}  // namespace platform::ui
