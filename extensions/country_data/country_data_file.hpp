#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace riri {

/// "countrydata.json" in the app-group container: the body of the Siri extension's last
/// stored territory reply, and the territory code it answers. The code travels as an extended
/// attribute of the same file version, so the snippet view never pairs one country's reply
/// with another's question. The file is replaced whole, atomically: the snippet view runs in
/// another process and may read at any moment.
class CountryDataFile {
  public:
    static constexpr const char* kFileName = "countrydata.json";
    static constexpr const char* kTerritoryAttribute = "org.orvandi.Riridodori.territoryCode";

    struct Contents {
        std::string reply;
        std::optional<std::string> territoryCode;  ///< none for a file written without one
    };

    /// The file's place in the app group's container. A container that cannot be resolved is
    /// a configuration error of the extension: fatal ("could not get shared app group
    /// containerURL").
    static std::string path();

    /// Replaces the file with `reply`, answering `territoryCode`; false (old file kept) when
    /// the write fails.
    static bool write(const std::string& path, std::string_view reply,
                      const std::string& territoryCode);
    /// None when the file is missing or unreadable.
    static std::optional<Contents> read(const std::string& path);
};

}  // namespace riri
