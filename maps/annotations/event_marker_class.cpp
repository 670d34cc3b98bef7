/*
 * Sorts an event into an age class from the seconds between its timestamp and now, and a magnitude
 * class from fixed thresholds, then joins the two classes into the marker's reuse identifier and
 * its icon asset name.
 */
#include "maps/annotations/event_marker_class.hpp"

namespace riri {

namespace {

constexpr double kDay = 86400;
constexpr double kThirtyDays = 2592000;

}  // namespace

EventAgeClass eventAgeClass(platform::core::Date timestamp, platform::core::Date now) {
    // A timestamp later than now gives a negative age, which fails both tests and lands in recent.
    const double age = now.secondsSince(timestamp);
    if (age > kThirtyDays) {
        return EventAgeClass::historic;
    }
    if (age > kDay) {
        return EventAgeClass::past;
    }
    return EventAgeClass::recent;
}

int eventMagnitudeClass(float magnitude) {
    // Thresholds run from high to low, so the first match is the largest one reached: 3.7 fails 5
    // and 4 and gives 3, while 1.9 gives 0.
    for (const int threshold : {5, 4, 3, 2}) {
        if (magnitude >= static_cast<float>(threshold)) {  // false for NaN
            return threshold;
        }
    }
    return 0;
}

std::string eventMarkerReuseIdentifier(EventAgeClass age, int magnitudeClass) {
    const char* word = age == EventAgeClass::recent ? "RECENT"
                       : age == EventAgeClass::past ? "PAST"
                                                    : "HIST";
    return std::string(word) + "-" + std::to_string(magnitudeClass);
}

std::string eventMarkerIconName(EventAgeClass age, int magnitudeClass) {
    // Classes 4 and 5 use their own name prefixes. Past with class 5 gives "gt24ge5", and past
    // with class 3 gives "D1m3".
    if (magnitudeClass >= 4) {
        const char* prefix = age == EventAgeClass::recent ? "le24ge"
                             : age == EventAgeClass::past ? "gt24ge"
                                                          : "gt30ge";
        return prefix + std::to_string(magnitudeClass);
    }
    const char* prefix = age == EventAgeClass::recent ? "D0m"
                         : age == EventAgeClass::past ? "D1m"
                                                      : "D30m";
    return prefix + std::to_string(magnitudeClass);
}

}  // namespace riri
