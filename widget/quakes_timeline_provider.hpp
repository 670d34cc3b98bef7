#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backend/web_service.hpp"
#include "model/intents/country.hpp"
#include "model/intents/select_nation_query.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/map/map_snapshotter.hpp"
#include "platform/widgetkit/timeline.hpp"
#include "widget/quakes_set_entry.hpp"

namespace riri {

/// Origin times this long ago or longer are not shown (24 hours).
inline constexpr double widgetFeedWindow = 86400.0;

/// The widget's provider: the country's feed of the last 24 hours, and for the large family a
/// satellite picture of the country with a marker per event.
class QuakesTimelineProvider final
    : public platform::widgetkit::IntentTimelineProvider<QuakesSetEntry, SelectNationQuery> {
  public:
    using Context = platform::widgetkit::TimelineContext;
    using SnapshotCompletion =
        std::function<void(std::optional<platform::graphics::Image>, WidgetEvents)>;

    QuakesTimelineProvider(Country currentCountry, WidgetEvents fakeEvents,
                           WebServiceOptions serviceOptions);

    /// The current locale's region ("US" without one) with its localized name.
    static Country defaultCountry();
    /// The six built-in events of the placeholder and previews.
    static WidgetEvents sampleEvents();

    const Country& currentCountry() const { return currentCountry_; }
    const WidgetEvents& fakeEvents() const { return fakeEvents_; }

    QuakesSetEntry placeholder(const Context& context) const override;
    void getSnapshot(const SelectNationQuery& configuration, const Context& context,
                     std::function<void(QuakesSetEntry)> completion) const override;
    void getTimeline(const SelectNationQuery& configuration, const Context& context,
                     std::function<void(platform::widgetkit::Timeline<QuakesSetEntry>)> completion)
        const override;

    /// The country code of a request: the configuration's, else the default country's. Only
    /// two ASCII capitals are taken, since the code becomes part of the feed's path.
    std::string countryCode(const SelectNationQuery& configuration) const;
    /// The events less than widgetFeedWindow seconds old at `now`, in feed order (a future
    /// origin counts as young).
    static WidgetEvents eventsOfLastDay(const WidgetEvents& events, platform::core::Date now);

    // The map picture of the large family.

    /// Medium: (no image, the events) at once. Large: a satellite snapshot of mapRegion with
    /// a marker per event, and the prominent events; (no image, none) when it fails.
    void makeSnapshot(const WidgetEvents& events, const Context& context,
                      const std::optional<Country>& country, SnapshotCompletion completion) const;
    static platform::map::CoordinateRegion mapRegion(const WidgetEvents& events,
                                                     platform::widgetkit::WidgetFamily family,
                                                     const std::optional<Country>& country,
                                                     const Country& currentCountry);
    static platform::map::MapSnapshotter makeSnapshotter(
        platform::map::MapType mapType, platform::graphics::UserInterfaceStyle style,
        platform::map::CoordinateRegion region, platform::graphics::Size size);
    static void drawMarkers(const std::optional<platform::map::MapSnapshot>& snapshot,
                            const std::optional<platform::core::Error>& error,
                            const WidgetEvents& events, const SnapshotCompletion& completion);
    /// The at most six strongest events (ties keep list order), newest first (ties keep
    /// their order).
    static WidgetEvents prominentEvents(const WidgetEvents& events);
    /// "le24ge5", "le24ge4", "le24ge3" or "le24" by magnitude.
    static std::string_view markerImageName(float magnitude);

  private:
    /// Fetches the country's feed and makes the entry; calls `completion` once.
    void liveFetch(const SelectNationQuery& configuration, const Context& context,
                   std::function<void(QuakesSetEntry)> completion) const;
    QuakesSetEntry errorEntry(std::optional<ServiceError> error, const Context& context,
                              const std::string& code,
                              const SelectNationQuery& configuration) const;

    Country currentCountry_;
    WidgetEvents fakeEvents_;
    WebServiceOptions serviceOptions_;
};

}  // namespace riri
