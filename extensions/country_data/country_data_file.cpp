#include "extensions/country_data/country_data_file.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "model/app_group.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/fatal_error.hpp"
#include "platform/core/paths.hpp"

namespace riri {

namespace {

// A territory file holds a code and a fingerprint; anything longer is not one.
constexpr std::size_t kLargestTerritoryFile = 256;

/// Tells one reply from another (not a defence: whoever can write one file can write both).
std::string fingerprint(std::string_view reply) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : reply) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%zu:%016llx", reply.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

/// The code of a territory file ("<code>\n<fingerprint>\n") that answers `reply`.
std::optional<std::string> territoryAnswering(const std::string& territoryPath,
                                              std::string_view reply) {
    auto file = platform::core::readRegularFile(territoryPath, kLargestTerritoryFile);
    if (!file.contents) {
        return std::nullopt;
    }
    const std::string& text = *file.contents;
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string::npos || firstEnd == 0) {
        return std::nullopt;
    }
    const auto secondEnd = text.find('\n', firstEnd + 1);
    if (secondEnd == std::string::npos ||
        text.compare(firstEnd + 1, secondEnd - firstEnd - 1, fingerprint(reply)) != 0) {
        return std::nullopt;
    }
    return text.substr(0, firstEnd);
}

}  // namespace

std::string CountryDataFile::path() {
    auto container = platform::core::appGroupContainer(appGroupSuiteName);
    if (!container) {
        platform::core::fatalError("could not get shared app group containerURL");
    }
    return *container + "/" + kFileName;
}

std::string CountryDataFile::territoryPath(const std::string& path) {
    return (std::filesystem::path(path).parent_path() / kTerritoryFileName).string();
}

bool CountryDataFile::write(const std::string& path, std::string_view reply,
                            const std::string& territoryCode) {
    // A code that could not be read back as one line pairs with nothing.
    if (territoryCode.empty() || territoryCode.find('\n') != std::string::npos) {
        return false;
    }
    // Reply first: a reader between the two writes finds the old territory's fingerprint,
    // which does not answer the new reply, and so pairs nothing.
    if (!platform::core::writeFileAtomically(path, reply)) {
        return false;
    }
    return platform::core::writeFileAtomically(territoryPath(path),
                                               territoryCode + "\n" + fingerprint(reply) + "\n");
}

std::optional<CountryDataFile::Contents> CountryDataFile::read(const std::string& path) {
    auto file = platform::core::readFileWithAttribute(path, kTerritoryAttribute);
    if (!file) {
        return std::nullopt;
    }
    auto territory = territoryAnswering(territoryPath(path), file->contents);
    if (!territory) {
        territory = std::move(file->attribute);
    }
    return Contents{std::move(file->contents), std::move(territory)};
}

}  // namespace riri
