#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ingv_event.hpp"

namespace riri {

/// The KML 2.2 document of the events, one placemark each in list order, styled by age (red
/// up to one day old, orange after) and magnitude (3, 4, 5 and above), with an HTML
/// description. None for an empty list. Texts from the backend are escaped, so any event
/// yields a well-formed document; times are written in the device's time zone, which the
/// description names.
std::optional<std::string> kmlForEvents(
    const std::vector<std::shared_ptr<const INGVEvent>>& events);

/// The style id of an event of that age (seconds since now, negative for the past) and
/// magnitude: "red" or "orange", then "3", "4" or "5" for magnitudes from 3, 4 and 5.
std::string kmlStyleId(double secondsSinceNow, float magnitude);

/// Degrees, minutes and seconds of a coordinate value, such as 45°30'00"; the sign stays for
/// values between -1 and 0 and seconds that round to 60 carry into the minutes.
std::string formatDegreesMinutesSeconds(double degrees);

/// `text` as XML (and HTML) character data: "&", "<" and ">" escaped, characters that XML does
/// not allow (most control characters) and invalid UTF-8 replaced by U+FFFD.
std::string xmlEscaped(std::string_view text);

/// The text in CDATA sections: "<![CDATA[" text "]]>", with every "]]>" inside split across
/// two sections.
std::string cdataSection(std::string_view text);

}  // namespace riri
