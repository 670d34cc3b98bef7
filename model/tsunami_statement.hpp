#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"
#include "platform/core/json_value.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// One tsunami bulletin of the backend's tsunami list; shared by reference (std::shared_ptr)
/// between the tsunami store, list, detail and map marker.
class TsunamiStatement {
  public:
    virtual ~TsunamiStatement() = default;
    TsunamiStatement(const TsunamiStatement&) = delete;
    TsunamiStatement& operator=(const TsunamiStatement&) = delete;

    std::string eventID;
    std::string category;  ///< alert category, e.g. "warning" or "watch"
    std::string desc;
    std::string source;
    std::string agency;
    std::string eventTitle;
    std::string location;
    platform::location::Coordinate coordinate;
    std::optional<std::string> geocode_cc;
    std::optional<std::string> link;
    platform::core::Date timestamp;

    /// One compact object of a tsunami list; none when a required key is missing or mistyped,
    /// or when "lat"/"lon" is not a decimal number text (C locale, the whole text, no blanks,
    /// no sign "+", finite).
    static std::shared_ptr<TsunamiStatement> fromDict(const platform::core::JsonValue& dict);

    /// Annotation title: the place.
    std::string title() const { return location; }
    /// Annotation subtitle: source, one blank, category.
    std::string subtitle() const { return source + " " + category; }

    /// A whole decimal floating-point number text, as "lat" and "lon" hold it; none otherwise.
    static std::optional<double> parseDecimal(std::string_view text);

  protected:
    TsunamiStatement() = default;
};

}  // namespace riri
