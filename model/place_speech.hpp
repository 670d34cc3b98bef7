#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace riri {

/// The two-letter language in which an agency writes its place texts (for VoiceOver):
/// "ingv" Italian, the Chinese, Spanish-speaking, Korean and Austrian agencies their
/// languages, any other agency (also an upper-cased code) English.
std::string placeLanguageCode(std::string_view agency);

/// An agency's place text in the two forms that name a distance or a direction, spoken in
/// Italian: "Norcia (PG), 5 km NW" -> "5 km ad nordovest di Norcia", "N Roma (RM)" -> "a nord
/// di Roma"; none for any other text (and for form B with a direction that has no phrase).
std::optional<std::string> formatPlaceName(std::string_view place);

}  // namespace riri
