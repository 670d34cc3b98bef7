/*
 * Builds the one-line notice of the time span that the events of a place or date search cover. The
 * newest date comes first, then the arrow, then the oldest date. Where no dates are known, the
 * oldest end is the catalogue's first year.
 */
#include "maps/screens/events_map_controller.hpp"
#include "platform/core/date_formatting.hpp"

namespace riri {

namespace core = platform::core;

namespace {

constexpr const char* kArrow = " \u279E ";
constexpr const char* kSeparator = "\u30FB";
/// The first year the catalogue holds: a place search without dates reaches back to it.
constexpr const char* kCatalogueStart = "2013";

}  // namespace

std::optional<std::string> pointInTimeNotice(const PointInTimeCriteria& criteria,
                                             const RiridodoriSingleton::EventList& events,
                                             core::Date now) {
    // A plain recent view has neither criterion, so it gets no notice.
    if (!criteria.placeCriterion && !criteria.byDate) {
        return std::nullopt;
    }
    const auto context = core::DateFormatContext::current();
    const auto style = criteria.placeCriterion ? core::DateFormatStyle::shortStyle
                                               : core::DateFormatStyle::mediumStyle;
    auto day = [&](core::Date date) {
        return core::formatDate(date, style, core::DateFormatStyle::none, context);
    };
    const std::string prefix =
        criteria.placeCriterion ? criteria.searchDescription.value_or("") + kSeparator : "";
    // The last event's time closes the span. With a date range, the left end is the range's end
    // and not the newest event, so the two dates shown can lie outside the events themselves.
    const auto* last = events.empty() ? nullptr : events.back().get();
    if (last != nullptr) {
        const core::Date newest = criteria.byDate ? criteria.byDate->end : now;
        return prefix + day(newest) + kArrow + day(last->timestamp);
    }
    if (criteria.byDate) {
        return prefix + day(criteria.byDate->end) + kArrow + day(criteria.byDate->start);
    }
    // With no events and no dates, the left date is empty and the text opens on the arrow after
    // the prefix, e.g. description, separator, arrow, "2013".
    return prefix + kArrow + kCatalogueStart;
}

}  // namespace riri
