#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/core/date.hpp"
#include "platform/core/date_formatting.hpp"

namespace riri {

/// The local days that the list's sections stand for, as half-open instants
/// [start, end): today's and yesterday's.
struct ListDays {
    platform::core::Date yesterdayStart;
    platform::core::Date todayStart;
    platform::core::Date todayEnd;

    /// Today is the day of `now` and yesterday the calendar day before it.
    static ListDays aroundNow(platform::core::Date now, const platform::core::Calendar& calendar);
    /// Today is the day of a date search's end and yesterday the calendar day before it.
    static ListDays endingAt(platform::core::Date end, const platform::core::Calendar& calendar);

    bool isToday(platform::core::Date date) const { return date >= todayStart && date < todayEnd; }
    bool isYesterday(platform::core::Date date) const {
        return date >= yesterdayStart && date < todayStart;
    }
};

/// Where the yesterday and previous-days sections start in a list kept newest first:
/// `ieri` is the first event of yesterday, `past` the first one older than yesterday, each
/// the count of the list when there is none.
struct DaySplit {
    std::size_t ieri = 0;
    std::size_t past = 0;
};

/// Walks the list from its end: `ieri` and `past` end as the lowest indexes of a yesterday
/// event and of an event of neither day. An event dated after today (a clock ahead of the
/// agency's) counts as today's, since it is among the newest. `ieri` never ends beyond
/// `past`: without events of yesterday, the empty yesterday section starts where the
/// previous days start.
DaySplit splitByDay(const std::vector<std::shared_ptr<const INGVEvent>>& events,
                    const ListDays& days);

}  // namespace riri
