/*
 * Builds the widget's entries from either the built-in samples or the live feed. The placeholder
 * and previews use the samples. Other snapshots and every timeline go through liveFetch, which
 * fetches the country's feed, keeps non-provisional records of the last 24 hours and passes them
 * to makeSnapshot, which makes the map picture for the large family. Each failure along the way
 * becomes an errorEntry, so each request ends in either a filled entry or an error entry. The code
 * chosen by countryCode names both the feed's path and the entry's country.
 */
#include "widget/quakes_timeline_provider.hpp"

#include <algorithm>

#include "backend/riridodori_service.hpp"
#include "model/intents/country_names.hpp"
#include "model/riridodori_configuration.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"

namespace riri {

namespace core = platform::core;
using platform::widgetkit::Timeline;
using platform::widgetkit::TimelineReloadPolicy;
using platform::widgetkit::WidgetFamily;

namespace {

/// The placeholder's and previews' count of events.
constexpr std::int64_t kSampleTotal = 15;

// True only for exactly two bytes, each in 'A'..'Z': "FR" passes, while "fr", "FRA" and an empty
// code fail and send countryCode to its fallback.
bool isCountryCode(const std::string& code) {
    return code.size() == 2 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

QuakesTimelineProvider::QuakesTimelineProvider(Country currentCountry, WidgetEvents fakeEvents,
                                               WebServiceOptions serviceOptions)
    : currentCountry_(std::move(currentCountry)),
      fakeEvents_(std::move(fakeEvents)),
      serviceOptions_(std::move(serviceOptions)) {}

Country QuakesTimelineProvider::defaultCountry() {
    return defaultCountryOfLocale();
}

WidgetEvents QuakesTimelineProvider::sampleEvents() {
    static constexpr const char* kSamples[] = {
        R"json({"e_id":"usgs.ak0226pmqwk1","agency":"usgs","geocode":"Kenai Peninsula (AK), United States","p":"Anchor Point, Alaska (42 km WNW)","ot_epoch":1653562553,"ma":3.7,"lat":59.882,"lon":-152.5546})json",
        R"json({"e_id":"usgs.tx2022kfqu","agency":"usgs","geocode":"Culberson (TX), United States","p":"Whites City, New Mexico (57 km S)","ot_epoch":1653557426,"ma":2.9,"lat":31.66138635,"lon":-104.36841})json",
        R"json({"e_id":"usgs.ci40027151","agency":"usgs","geocode":"San Bernardino (CA), United States","p":"Morongo Valley, CA (15km NW)","ot_epoch":1653557041,"ma":3.3,"lat":34.151,"lon":-116.685})json",
        R"json({"e_id":"usgs.ci40027143","agency":"usgs","geocode":"San Bernardino (CA), United States","p":"Trona, CA (18km S)","ot_epoch":1653557012,"ma":4.3,"lat":35.6026667,"lon":-117.406})json",
        R"json({"e_id":"usgs.nc73738116","agency":"usgs","geocode":"Inyo (CA), United States","p":"Big Pine, CA (7km N)","ot_epoch":1653552699,"ma":3.3,"lat":37.230999,"lon":-118.2900009})json",
        R"json({"e_id":"usgs.us7000hcju","agency":"usgs","geocode":"Unalaska, Alaska (84 km SSW)","p":"Unalaska, Alaska (84 km SSW)","ot_epoch":1653531059,"ma":3.7,"lat":53.1314,"lon":-166.8119})json",
    };
    WidgetEvents events;
    // A sample that fails to parse, or to become an event, is skipped without error, so the list
    // can hold fewer than the six strings.
    for (const char* sample : kSamples) {
        if (const auto dict = core::JsonValue::parse(sample)) {
            if (auto event = INGVEvent::fromDict(*dict)) {
                events.push_back(std::move(event));
            }
        }
    }
    return events;
}

std::string QuakesTimelineProvider::countryCode(const SelectNationQuery& configuration) const {
    const auto country = configuration.country();
    // A chosen country whose identifier is lower-case or not two letters long is ignored as if
    // none were chosen: "it" falls through to the current country, and then to "US" when that
    // country has no identifier.
    if (country && country->identifier() && isCountryCode(*country->identifier())) {
        return *country->identifier();
    }
    return currentCountry_.identifier().value_or("US");
}

WidgetEvents QuakesTimelineProvider::eventsOfLastDay(const WidgetEvents& events, core::Date now) {
    WidgetEvents kept;
    for (const auto& event : events) {
        // The negated difference is the event's age. An origin 3600 s before now gives 3600 <
        // 86400 and is kept. One exactly 86400 s old fails the strict test and is dropped. A
        // future origin gives a negative age and is kept.
        if (widgetFeedWindow > -event->timestamp.secondsSince(now)) {
            kept.push_back(event);
        }
    }
    return kept;
}

QuakesSetEntry QuakesTimelineProvider::placeholder(const Context& context) const {
    QuakesSetEntry entry;
    // With no samples the date is a fixed constant, otherwise the first sample's origin time. No
    // map is made here, so even the large placeholder has no picture.
    entry.date = fakeEvents_.empty() ? core::Date{1653562553} : fakeEvents_.front()->timestamp;
    entry.events = fakeEvents_;
    entry.displaySize = context.displaySize;
    entry.countryCode = currentCountry_.identifier().value_or("US");
    entry.total = kSampleTotal;
    return entry;
}

void QuakesTimelineProvider::getSnapshot(const SelectNationQuery& configuration,
                                         const Context& context,
                                         std::function<void(QuakesSetEntry)> completion) const {
    const std::string code = countryCode(configuration);
    // Outside previews the snapshot is a live fetch, like the timeline's entry. Previews use the
    // samples without eventsOfLastDay, so their old origin times still show.
    if (!context.isPreview) {
        liveFetch(configuration, context, std::move(completion));
        return;
    }
    const core::Date date =
        fakeEvents_.empty() ? core::Date{1653562553} : fakeEvents_.front()->timestamp;
    // Previews still go through makeSnapshot, so a large preview gets a real map of the samples
    // and lists its prominent six, while a medium one gets the samples unchanged.
    makeSnapshot(fakeEvents_, context, configuration.country(),
                 [completion = std::move(completion), context, code, date](
                     std::optional<platform::graphics::Image> image, WidgetEvents events) {
                     QuakesSetEntry entry;
                     entry.date = date;
                     entry.events = std::move(events);
                     entry.image = std::move(image);
                     entry.displaySize = context.displaySize;
                     entry.countryCode = code;
                     entry.total = kSampleTotal;
                     completion(std::move(entry));
                 });
}

void QuakesTimelineProvider::getTimeline(
    const SelectNationQuery& configuration, const Context& context,
    std::function<void(Timeline<QuakesSetEntry>)> completion) const {
    // The timeline always holds just the one entry liveFetch makes, error or not, with the atEnd
    // reload policy.
    liveFetch(configuration, context, [completion = std::move(completion)](QuakesSetEntry entry) {
        Timeline<QuakesSetEntry> timeline;
        timeline.entries.push_back(std::move(entry));
        timeline.policy = TimelineReloadPolicy::atEnd();
        completion(std::move(timeline));
    });
}

QuakesSetEntry QuakesTimelineProvider::errorEntry(std::optional<ServiceError> error,
                                                  const Context& context, const std::string& code,
                                                  const SelectNationQuery& configuration) const {
    // Events, image and total stay unset. The view checks error before events, and summaryOf
    // reports the missing values as null.
    QuakesSetEntry entry;
    entry.date = core::now();
    entry.displaySize = context.displaySize;
    entry.error = std::move(error);
    entry.countryCode = code;
    entry.configuration = configuration;
    return entry;
}

void QuakesTimelineProvider::liveFetch(const SelectNationQuery& configuration,
                                       const Context& context,
                                       std::function<void(QuakesSetEntry)> completion) const {
    const std::string code = countryCode(configuration);
    // The code goes into the feed's relative path, so "JP" gives "JP/widget.json". countryCode
    // admits only two capitals, so the code cannot add path parts.
    auto description = RiridodoriConfiguration::fromBaseURL(std::nullopt, code + "/widget.json");
    auto service = RiridodoriService::create(std::move(description), serviceOptions_);
    // The provider is a value: the request keeps its own copy until it has answered.
    service->runQuery(
        [provider = *this, configuration, context, code, completion = std::move(completion)](
            std::optional<BackendResponse> response, std::optional<ServiceError> error) {
            // A reported error wins over any response. A call with neither an error nor a response
            // still ends in an error entry, with no error value.
            if (error) {
                completion(provider.errorEntry(std::move(error), context, code, configuration));
                return;
            }
            if (!response) {
                completion(provider.errorEntry(std::nullopt, context, code, configuration));
                return;
            }
            // This build knows only the "e_id" form: provisional records are not shown.
            WidgetEvents events;
            // A response without an events list is treated as an empty list, not as an error.
            for (const auto& event : response->events.value_or(WidgetEvents{})) {
                if (!event->ma_low) {
                    events.push_back(event);
                }
            }
            // The entry's total is the feed's resultsCount, not the number of events left after
            // the filters.
            const auto total = response->resultsCount;
            provider.makeSnapshot(
                eventsOfLastDay(events, core::now()), context, configuration.country(),
                [provider, configuration, context, code, total, completion](
                    std::optional<platform::graphics::Image> image, WidgetEvents shown) {
                    // Medium never gets an image from makeSnapshot, so a missing image is an error
                    // only for the other families, where it becomes a processing error entry.
                    if (!image && context.family != WidgetFamily::systemMedium) {
                        completion(provider.errorEntry(RiridodoriServiceError::processingError,
                                                       context, code, configuration));
                        return;
                    }
                    QuakesSetEntry entry;
                    entry.date = core::now();
                    entry.events = std::move(shown);
                    entry.image = std::move(image);
                    entry.displaySize = context.displaySize;
                    entry.countryCode = code;
                    entry.total = total;
                    entry.configuration = configuration;
                    completion(std::move(entry));
                });
        });
}

}  // namespace riri
