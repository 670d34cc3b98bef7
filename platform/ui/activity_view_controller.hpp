#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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
}  // namespace activity_type

/// The share sheet: texts, addresses and images offered to the activities the user picks
/// from. There are no other applications here: the sheet shows its items and waits for the
/// user's pick (`userComplete`), which dismisses it and tells the completion handler.
class ActivityViewController : public ViewController {
  public:
    using Item = std::variant<std::string, core::URL, graphics::Image>;
    /// The activity picked (none when cancelled) and whether it completed.
    using CompletionHandler =
        std::function<void(const std::optional<std::string>& activityType, bool completed)>;

    explicit ActivityViewController(std::vector<Item> items);

    std::string className() const override { return "ActivityViewController"; }
    const std::vector<Item>& activityItems() const { return items_; }
    std::vector<std::string> excludedActivityTypes;
    CompletionHandler completionWithItemsHandler;

    /// Acts as the user: picks an activity (completed) or cancels (none).
    void userComplete(const std::optional<std::string>& activityType);

    void loadView() override;

  private:
    std::vector<Item> items_;
};

}  // namespace platform::ui
