#pragma once

#include <string>

#include "platform/location/location.hpp"

// Texts of a position fix: degrees-minutes-seconds, altitude, accuracy, course and speed in
// the application's units (usesMetric()), and addresses of the public web map at the position.
// No state: any thread may call them.
namespace riri {

using platform::location::Location;

/// Degrees, minutes and seconds of a coordinate value, such as 12°30'00" or -0°30'00".
/// Seconds are rounded to whole seconds, carrying into the minutes and degrees (45.99999 is
/// 46°00'00"); the sign stays also for values between -1 and 0. Empty for NaN or infinity.
std::string coord2DMS(double degrees);
/// coord2DMS's text appended to `out`.
void appendCoord2DMS(std::string& out, double degrees);

/// The value rounded to six decimal places (the precision argument takes no part).
double getDouble(double value, int precision);

/// Latitude and longitude in degrees-minutes-seconds, two blanks apart, then "  ±25m" (or
/// feet) when the horizontal accuracy is positive; empty when the accuracy is unknown.
std::string latLongString(const Location& location);
/// "120m asl", "120m asl ±5m" or the same in feet; empty when the vertical accuracy is unknown.
std::string altitudeString(const Location& location);
/// "36.0 km/h" or "22.4 mph"; empty when the speed is unknown.
std::string speedString(const Location& location);

// Texts through the string table; an unknown value gives the localized "DataUnavailable".
std::string localizedCoordinateString(const Location& location);
std::string localizedAltitudeString(const Location& location);
std::string localizedHorizontalAccuracyString(const Location& location);
std::string localizedVerticalAccuracyString(const Location& location);
std::string localizedCourseString(const Location& location);
std::string localizedSpeedString(const Location& location);

/// Address of the web map centred on the location with a pin there.
std::string googleMapsUrlWithZoom(const Location& location, long zoom);
/// The same with the street-view layer looking from the location.
std::string googleMapsSVUrlWithMapZoom(const Location& location, long zoom);

}  // namespace riri
