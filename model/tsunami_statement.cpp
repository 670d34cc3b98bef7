/*
 * Builds a TsunamiStatement from one decoded object of the tsunami list. fromDict reads each
 * required key first: text for most, a number for "epoch". It gives nullptr as soon as one is
 * missing, then converts "lat" and "lon" through parseDecimal, and only then allocates and fills
 * the object. "cc" and "link" are optional and never reject an entry.
 */
#include "model/tsunami_statement.hpp"

#include <charconv>
#include <cmath>

#include "model/json_number.hpp"
#include "model/json_text.hpp"

namespace riri {

using json_text::textOf;
using platform::core::JsonValue;

std::optional<double> TsunamiStatement::parseDecimal(std::string_view text) {
    // from_chars reads the C locale's form and takes neither blanks nor a leading "+";
    // it does take "nan" and "inf", which are no positions.
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end rejects a partly read text such as "12.5N". An overflowing text such as "1e999"
    // comes back as an error code. The isfinite test turns away "nan" and "inf". So "45.25" gives
    // 45.25, while " 45.25" and "+45.25" give none.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::shared_ptr<TsunamiStatement> TsunamiStatement::fromDict(const JsonValue& dict) {
    auto eventID = textOf(dict["e_id"]);
    auto category = textOf(dict["cat"]);
    auto desc = textOf(dict["des"]);
    auto source = textOf(dict["source"]);
    auto agency = textOf(dict["agency"]);
    auto eventTitle = textOf(dict["title"]);
    auto location = textOf(dict["loc"]);
    const auto latitudeText = textOf(dict["lat"]);
    const auto longitudeText = textOf(dict["lon"]);
    const auto epochValue = dict["epoch"];
    // A present "epoch" that is not a number gives none here, and the guard below then rejects the
    // whole entry.
    const auto epoch = epochValue ? json_number::numberValue(*epochValue) : std::nullopt;
    // One missing required field drops the entry, so callers never see a half-filled statement.
    if (!eventID || !category || !desc || !source || !agency || !eventTitle || !location ||
        !latitudeText || !longitudeText || !epoch) {
        return nullptr;
    }
    const auto latitude = parseDecimal(*latitudeText);
    const auto longitude = parseDecimal(*longitudeText);
    if (!latitude || !longitude) {
        return nullptr;
    }

    // The constructor is protected, so make_shared cannot reach it directly; this local subclass
    // with a public constructor lets make_shared allocate the object.
    struct Made : TsunamiStatement {
        Made() {}
    };
    std::shared_ptr<TsunamiStatement> statement = std::make_shared<Made>();
    statement->eventID = std::move(*eventID);
    statement->category = std::move(*category);
    statement->desc = std::move(*desc);
    statement->source = std::move(*source);
    statement->agency = std::move(*agency);
    statement->eventTitle = std::move(*eventTitle);
    statement->location = std::move(*location);
    statement->coordinate = {*latitude, *longitude};
    // "cc" and "link" are copied as read, so an absent key leaves the field empty instead of
    // failing the entry.
    statement->geocode_cc = textOf(dict["cc"]);
    statement->link = textOf(dict["link"]);
    statement->timestamp = platform::core::Date::fromSecondsSince1970(*epoch);
    return statement;
}

}  // namespace riri
