#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/location/placemark.hpp"
#include "platform/ui/activity_view_controller.hpp"

namespace riri {

/// The share text of an event for the activity picked: a mail body with its subject, a short
/// post for Twitter, a plain sentence for everything else.
class MyTextItemSource : public platform::ui::ActivityItemSource {
  public:
    MyTextItemSource(std::shared_ptr<const INGVEvent> event,
                     std::optional<platform::location::Placemark> currentPlacemark,
                     std::optional<std::string> localityText);

    std::shared_ptr<const INGVEvent> event;
    std::optional<platform::location::Placemark> currentPlacemark;
    std::optional<std::string> localityText;

    platform::ui::ActivityItemValue placeholderItem(platform::ui::ActivityViewController&) override;
    std::optional<platform::ui::ActivityItemValue> itemForActivityType(
        platform::ui::ActivityViewController&,
        const std::optional<std::string>& activityType) override;
    std::string subjectForActivityType(platform::ui::ActivityViewController&,
                                       const std::optional<std::string>& activityType) override;

    /// The texts themselves, for any activity type.
    std::string text(const std::optional<std::string>& activityType) const;
    std::string subject(const std::optional<std::string>& activityType) const;

  private:
    std::string mailBody() const;
    std::string twitterText() const;
    std::string sentence() const;
    std::string locality() const;
};

/// The link of an event's web page, for every activity except Twitter on a phone (whose
/// text already ends with the link).
class MyUrlItemSource : public platform::ui::ActivityItemSource {
  public:
    explicit MyUrlItemSource(std::shared_ptr<const INGVEvent> event);

    std::shared_ptr<const INGVEvent> event;

    platform::ui::ActivityItemValue placeholderItem(platform::ui::ActivityViewController&) override;
    std::optional<platform::ui::ActivityItemValue> itemForActivityType(
        platform::ui::ActivityViewController&,
        const std::optional<std::string>& activityType) override;
};

}  // namespace riri
