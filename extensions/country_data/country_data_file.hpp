#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace riri {

/// "countrydata.json" in the app-group container: the body of the Siri extension's last
/// stored territory reply, and the territory code it answers. The reply's bytes are the
/// backend's, replaced whole and atomically: the snippet view runs in another process and may
/// read at any moment. The code is kept in "countrydata.territory" beside it, with a
/// fingerprint of the reply it answers, so the snippet view never pairs one country's reply
/// with another's question, whichever of the two files it reads first. (Files written when
/// the code travelled as an extended attribute of the reply are still read.)
class CountryDataFile {
  public:
    static constexpr const char* kFileName = "countrydata.json";
    static constexpr const char* kTerritoryFileName = "countrydata.territory";
    static constexpr const char* kTerritoryAttribute = "org.orvandi.Riridodori.territoryCode";

    struct Contents {
        std::string reply;
        /// None for a file written without one, or whose territory file answers another reply.
        std::optional<std::string> territoryCode;
    };

    /// The file's place in the app group's container. A container that cannot be resolved is
    /// a configuration error of the extension: fatal ("could not get shared app group
    /// containerURL").
    static std::string path();
    /// Where the territory of the reply at `path` is kept: "countrydata.territory" beside it.
    static std::string territoryPath(const std::string& path);

    /// Replaces the file with `reply`, answering `territoryCode`; false when a write fails
    /// (the old reply is kept when its own write fails).
    static bool write(const std::string& path, std::string_view reply,
                      const std::string& territoryCode);
    /// None when the file is missing or unreadable.
    static std::optional<Contents> read(const std::string& path);
};

}  // namespace riri
