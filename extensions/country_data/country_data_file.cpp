#include "extensions/country_data/country_data_file.hpp"

#include "model/app_group.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/fatal_error.hpp"
#include "platform/core/paths.hpp"

namespace riri {

std::string CountryDataFile::path() {
    auto container = platform::core::appGroupContainer(appGroupSuiteName);
    if (!container) {
        platform::core::fatalError("could not get shared app group containerURL");
    }
    return *container + "/" + kFileName;
}

bool CountryDataFile::write(const std::string& path, std::string_view reply,
                            const std::string& territoryCode) {
    return platform::core::writeFileAtomically(path, reply, {{kTerritoryAttribute, territoryCode}});
}

std::optional<CountryDataFile::Contents> CountryDataFile::read(const std::string& path) {
    auto file = platform::core::readFileWithAttribute(path, kTerritoryAttribute);
    if (!file) {
        return std::nullopt;
    }
    return Contents{std::move(file->contents), std::move(file->attribute)};
}

}  // namespace riri
