#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace riri {

/// A state or province as the territory pickers offer it: its territory code ("US-CA"), the
/// form that the lists' filter and the backend's territory search read, and its name.
struct StateName {
    const char* code;
    const char* name;
};

/// The states of the United States (with the District of Columbia) or the provinces and
/// territories of Canada, by name; empty for any other country code.
const std::vector<StateName>& statesOf(std::string_view countryCode);

/// The name of a state code of either list; none for any other text.
std::optional<std::string> stateName(std::string_view code);

}  // namespace riri
