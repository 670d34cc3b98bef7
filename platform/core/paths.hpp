#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// The application's well-known folders. They follow the XDG base directories:
///   data:   $XDG_DATA_HOME/riridodori   (default ~/.local/share/riridodori)
///   caches: $XDG_CACHE_HOME/riridodori  (default ~/.cache/riridodori)
/// RIRIDODORI_HOME moves them all, for tests: $RIRIDODORI_HOME/data, $RIRIDODORI_HOME/cache
/// and $RIRIDODORI_HOME/tmp. The environment is read on every call, and every folder is
/// created (with its parents) on demand; a folder that cannot be created is still returned,
/// so the failure shows where a file is written, except for app-group containers, which are
/// none then.
/// Application data ("Application Support").
std::string dataDirectory();
/// Files that may be deleted and rebuilt.
std::string cachesDirectory();
/// The user's documents of the application: <data>/Documents.
std::string documentsDirectory();
/// Where the defaults suites of the application live: <data>/Preferences.
std::string preferencesDirectory();
/// Scratch files: <caches>/tmp, or $RIRIDODORI_HOME/tmp.
std::string temporaryDirectory();
/// The folder shared by the processes of an app group, <data>/AppGroups/<groupName>; none
/// when the name is not a valid group name or the folder cannot be created.
std::optional<std::string> appGroupContainer(std::string_view groupName);

/// "group." followed by a reverse-DNS name of at least two labels of letters, digits, '-'
/// and '_' ("group.org.orvandi.Riridodori"); never a "/" or an empty label.
bool isValidAppGroupName(std::string_view name);
/// A reverse-DNS name of at least two such labels ("org.orvandi.Other").
bool isValidReverseDnsName(std::string_view name);

/// Makes `folder` and its missing parents for the user alone (0700 whatever the umask) and
/// narrows `folder` itself to 0700 when it exists, is the user's own and others may open it
/// (older versions made the folders 0755, and their file names tell which areas and events
/// the user looked at). Whether `folder` is a folder now.
bool makePrivateFolder(const std::string& folder);

/// "~" or "~/..." with the user's home folder put in; other texts unchanged.
std::string expandTilde(std::string_view path);

}  // namespace platform::core
