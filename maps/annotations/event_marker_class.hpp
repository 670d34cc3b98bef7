#pragma once

#include <string>

#include "platform/core/date.hpp"

namespace riri {

/// How old an event is, as its marker shows it.
enum class EventAgeClass { recent, past, historic };

/// recent: at most a day old (or in the future); past: at most 30 days; historic: older.
/// Both limits belong to the younger class.
EventAgeClass eventAgeClass(platform::core::Date timestamp, platform::core::Date now);
/// 5, 4, 3 or 2 for magnitudes of at least that much, otherwise 0 (also for NaN).
int eventMagnitudeClass(float magnitude);

/// "RECENT-5" ... "HIST-0": the reuse identifier of an event's marker.
std::string eventMarkerReuseIdentifier(EventAgeClass age, int magnitudeClass);
/// The icon asset of a marker ("le24ge5", "D30m3", ...).
std::string eventMarkerIconName(EventAgeClass age, int magnitudeClass);

}  // namespace riri
