/*
 * Turns a Location into display texts and map links. Plain texts for position, altitude and speed
 * use a locale-independent fixed-point formatter and pick metric or imperial units through
 * usesMetric. Localized texts fill format strings from the string table and answer
 * "DataUnavailable" when the matching value is unknown. A value counts as unknown when it is NaN
 * or negative, and the plain texts are then empty. Both map links are built from one shared
 * percent-encoded "latitude,longitude" text.
 */
#include "model/location_texts.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "model/units.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;

namespace {

// Feet in one metre. Metre values are multiplied by it for the imperial texts.
constexpr double kFeetPerMetre = 3.2808399;
constexpr const char* kMapHost = "maps.google.com";

/// "%.<precision>f" in the C locale, whatever the process locale is.
std::string fixed(double value, int precision) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    // On a conversion error the result is empty rather than partial.
    if (result.ec != std::errc()) {
        return std::string();
    }
    return std::string(buffer, result.ptr);
}

// NaN or any negative value marks a reading as unknown. Zero counts as a real value.
bool isUnknown(double value) {
    return std::isnan(value) || value < 0;
}

std::string localized(const char* key) {
    return core::localized(key);
}

std::string positionText(const Location& location) {
    const std::string text =
        fixed(location.coordinate.latitude, 6) + "," + fixed(location.coordinate.longitude, 6);
    // Falls back to the unencoded text when percent-encoding fails. Example:
    // "35.681236,139.767125", with six decimals for each coordinate.
    return core::addingPercentEncoding(text, core::URLCharacterSet::query).value_or(text);
}

}  // namespace

std::string coord2DMS(double degrees) {
    std::string text;
    appendCoord2DMS(text, degrees);
    return text;
}

void appendCoord2DMS(std::string& out, double degrees) {
    // NaN and the infinities append nothing.
    if (!std::isfinite(degrees)) {
        return;
    }
    // Round once, at the seconds, so that 59.6 seconds become the next minute instead of "60".
    const double totalSeconds = std::nearbyint(std::fabs(degrees) * 3600.0);
    // Example: 12.99999 degrees rounds to 46800 seconds, which gives 13 degrees, 00 minutes and 00
    // seconds.
    const double wholeDegrees = std::floor(totalSeconds / 3600.0);
    const double minutes = std::floor(std::fmod(totalSeconds, 3600.0) / 60.0);
    const double seconds = std::fmod(totalSeconds, 60.0);
    // The minus sign is left out when rounding reaches zero, so -0.0001 prints as 0°00'00" with no
    // sign.
    if (degrees < 0 && totalSeconds > 0) {
        out += '-';
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, wholeDegrees, std::chars_format::fixed, 0);
    // If the conversion fails, nothing is appended for the degrees.
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // Minutes and seconds are whole numbers below 60: two digits each.
    const auto twoDigitsOf = [&out](double value) {
        const int whole = static_cast<int>(value);
        out += static_cast<char>('0' + whole / 10);
        out += static_cast<char>('0' + whole % 10);
    };
    out += "\u00B0";
    twoDigitsOf(minutes);
    out += '\'';
    twoDigitsOf(seconds);
    out += '"';
}

// Rounds to six decimals by going through text. If parsing fails, the value comes back unchanged.
double getDouble(double value, int /*precision*/) {
    const std::string text = fixed(value, 6);
    double result = value;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

std::string latLongString(const Location& location) {
    const double accuracy = location.horizontalAccuracy;
    // Unknown accuracy gives an empty text. An accuracy of exactly zero shows the position with no
    // ± part.
    if (isUnknown(accuracy)) {
        return std::string();
    }
    std::string text =
        coord2DMS(location.coordinate.latitude) + "  " + coord2DMS(location.coordinate.longitude);
    if (accuracy > 0) {
        // Example: an accuracy of 5 reads ±5m in metric, and ±16ft otherwise (5 × 3.2808399 ≈
        // 16.4, rounded).
        text += usesMetric() ? "  ±" + fixed(accuracy, 0) + "m"
                             : "  ±" + fixed(accuracy * kFeetPerMetre, 0) + "ft";
    }
    return text;
}

std::string altitudeString(const Location& location) {
    const double accuracy = location.verticalAccuracy;
    // Unknown vertical accuracy gives an empty text. Zero accuracy leaves out the ± part.
    if (isUnknown(accuracy)) {
        return std::string();
    }
    const bool metric = usesMetric();
    const double factor = metric ? 1.0 : kFeetPerMetre;
    const char* unit = metric ? "m" : "ft";
    // Example: an altitude of 100 reads "100m asl" in metric, and "328ft asl" otherwise.
    std::string text = fixed(location.altitude * factor, 0) + unit + " asl";
    if (accuracy != 0) {
        text += " ±" + fixed(accuracy * factor, 0) + unit;
    }
    return text;
}

std::string speedString(const Location& location) {
    if (isUnknown(location.speed)) {
        return std::string();
    }
    // The km/h factor is 3.6 as a 32-bit float holds it; the figures shown depend on it.
    if (usesMetric()) {
        // Example: a speed of 10 metres per second reads "36.0 km/h".
        return fixed(location.speed * static_cast<double>(3.6f), 1) + " km/h";
    }
    // Converts metres per second to miles per hour. Example: 10 reads "22.4 mph".
    return fixed(location.speed * 2.236936231941425, 1) + " mph";
}

std::string localizedCoordinateString(const Location& location) {
    if (isUnknown(location.horizontalAccuracy)) {
        return localized("DataUnavailable");
    }
    const double latitude = location.coordinate.latitude;
    const double longitude = location.coordinate.longitude;
    // Both coordinates go in as absolute values with a hemisphere word, so -33.9 becomes 33.9 with
    // South. Zero counts as North or East.
    return core::formatText(localized("LatLongFormat"),
                            {std::fabs(latitude), localized(latitude < 0 ? "South" : "North"),
                             std::fabs(longitude), localized(longitude < 0 ? "West" : "East")});
}

std::string localizedAltitudeString(const Location& location) {
    if (isUnknown(location.verticalAccuracy)) {
        return localized("DataUnavailable");
    }
    const double altitude = location.altitude;
    // An altitude of zero counts as above sea level.
    return core::formatText(
        localized("AltitudeFormat"),
        {std::fabs(altitude), localized(altitude < 0 ? "BelowSeaLevel" : "AboveSeaLevel")});
}

std::string localizedHorizontalAccuracyString(const Location& location) {
    if (isUnknown(location.horizontalAccuracy)) {
        return localized("DataUnavailable");
    }
    return core::formatText(localized("AccuracyFormat"), {location.horizontalAccuracy});
}

std::string localizedVerticalAccuracyString(const Location& location) {
    if (isUnknown(location.verticalAccuracy)) {
        return localized("DataUnavailable");
    }
    return core::formatText(localized("AccuracyFormat"), {location.verticalAccuracy});
}

std::string localizedCourseString(const Location& location) {
    if (isUnknown(location.course)) {
        return localized("DataUnavailable");
    }
    return core::formatText(localized("CourseFormat"), {location.course});
}

std::string localizedSpeedString(const Location& location) {
    if (isUnknown(location.speed)) {
        return localized("DataUnavailable");
    }
    // The speed is passed exactly as stored, without the unit conversion that speedString applies.
    return core::formatText(localized("SpeedFormat"), {location.speed});
}

std::string googleMapsUrlWithZoom(const Location& location, long zoom) {
    // The same encoded position fills both the ll and the q parameters.
    const std::string position = positionText(location);
    return std::string("https://") + kMapHost + "/maps?ll=" + position +
           "&z=" + std::to_string(zoom) + "&q=" + position + "&t=r";
}

std::string googleMapsSVUrlWithMapZoom(const Location& location, long zoom) {
    // The same position is also added as cbll, so all three position parameters agree.
    const std::string position = positionText(location);
    return std::string("https://") + kMapHost + "/maps?ll=" + position +
           "&z=" + std::to_string(zoom) + "&q=" + position + "&t=r&layer=c&cbll=" + position +
           "&cbp=12";
}

}  // namespace riri
