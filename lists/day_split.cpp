#include "lists/day_split.hpp"

#include <algorithm>

namespace riri {

namespace core = platform::core;

namespace {

constexpr double kNoon = 12 * 3600.0;

/// The first instant of the day after the one that starts at `dayStart`.
core::Date nextDayStart(core::Date dayStart, const core::Calendar& calendar) {
    // Noon stays on the same day whatever a time change does to the day's length.
    return calendar.startOfDay(calendar.addingDays(dayStart.addingSeconds(kNoon), 1));
}

}  // namespace

ListDays ListDays::aroundNow(core::Date now, const core::Calendar& calendar) {
    ListDays days;
    days.todayStart = calendar.startOfDay(now);
    days.todayEnd = nextDayStart(days.todayStart, calendar);
    // The calendar day before today, also next to a time change, where the moment 24 hours
    // back lies two days back or still on today.
    days.yesterdayStart =
        calendar.startOfDay(calendar.addingDays(days.todayStart.addingSeconds(kNoon), -1));
    return days;
}

ListDays ListDays::endingAt(core::Date end, const core::Calendar& calendar) {
    ListDays days;
    days.todayStart = calendar.startOfDay(end);
    days.todayEnd = nextDayStart(days.todayStart, calendar);
    days.yesterdayStart = calendar.startOfDay(calendar.addingDays(end, -1));
    return days;
}

DaySplit splitByDay(const std::vector<std::shared_ptr<const INGVEvent>>& events,
                    const ListDays& days) {
    DaySplit split{events.size(), events.size()};
    for (std::size_t i = events.size(); i-- > 0;) {
        const auto& event = events[i];
        const core::Date time = event ? event->timestamp : core::Date{};
        if (days.isYesterday(time)) {
            split.ieri = i;
        } else if (time < days.todayStart) {
            split.past = i;
        }
    }
    split.ieri = std::min(split.ieri, split.past);
    return split;
}

}  // namespace riri
