#pragma once

#include <optional>
#include <string>

namespace platform::core {

/// A random (version 4) UUID in its standard upper-case text form,
/// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUUIDString();

/// The identifier of this installation for the vendor: a UUID made on first use and kept in
/// "<dataDirectory()>/Device/identifierForVendor", so every process of the user gets the
/// same one until the data folder is removed. None when no identifier is kept and none can
/// be stored (an identifier that would change at every start is no identifier).
std::optional<std::string> identifierForVendor();

}  // namespace platform::core
