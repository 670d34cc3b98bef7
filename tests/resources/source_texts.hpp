#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace riri::testing {

/// Where a text was found: "lists/list_cells.cpp:62".
using Places = std::map<std::string, std::set<std::string>>;

/// The whole content of a file; empty when it cannot be read.
std::string readText(const std::filesystem::path& path);

/// The C++ files of the application's own folders (not tests, tools or benchmarks).
std::vector<std::filesystem::path> applicationSources(const std::filesystem::path& root);

/// The source with comments blanked out (line breaks kept), so commented-out calls and
/// quoted texts in comments are not read as code.
std::string withoutComments(std::string_view source);

/// The value of a C++ string literal's body: escapes (\" \\ \n \t \uXXXX \xHH) decoded.
std::string decodeLiteral(std::string_view body);

/// The string-literal arguments of every call of `function` (a whole identifier, after
/// `::` or on its own) in `source`: adjacent literals joined, literals inside nested calls
/// skipped, each branch of a conditional taken. Keys go into `keys` with the places.
void collectLiteralArguments(std::string_view source, std::string_view function,
                             const std::string& file, Places& keys);

/// Every string literal of `source` (comments skipped), decoded, adjacent ones joined.
std::vector<std::string> stringLiterals(std::string_view source);

}  // namespace riri::testing
