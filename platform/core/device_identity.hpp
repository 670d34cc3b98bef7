#pragma once

#include <optional>
#include <string>

namespace platform::core {

/// A random (version 4) UUID in its standard upper-case text form,
/// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUUIDString();

/// The identifier of this installation for the vendor: a UUID made on first use and kept in
/// "<dataDirectory()>/Device/identifierForVendor" with a copy beside it
/// ("identifierForVendor.copy"), so every process of the user gets the same one until the
/// data folder is removed. A damaged file is moved aside ("<file>.unreadable-<UTC time>",
/// with a warning) and the identifier is taken from the other; only when neither holds one
/// is a new one made. None when no identifier is kept and none can be stored (an identifier
/// that would change at every start is no identifier).
std::optional<std::string> identifierForVendor();

}  // namespace platform::core
