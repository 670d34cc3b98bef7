#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::core {

/// Replaces the file at `path` with `bytes`: they go to a temporary file in the same folder,
/// which is flushed to disk and renamed over the target, so readers (also in other processes)
/// see either the old or the new contents, never a mix. The folder must exist. Returns false
/// on failure, leaving the old file as it was. New files are readable by the owner only.
///
/// The temporary is ".<name>.<pid>.<6 characters>". Each write first removes the temporaries
/// of the same target that writers killed mid-write left behind: those whose process is gone,
/// and any older than an hour (a reused process id, or a name without one).
bool writeFileAtomically(const std::string& path, std::string_view bytes);

/// How much of a replacement is on disk when the write returns. `renamed` flushes the new
/// contents before the rename and the folder after it, so that the new file is the one a crash
/// leaves; `contents` spares the folder's flush where losing the latest version to a crash is
/// harmless (a crash leaves the old file or the new one whole); `none` flushes nothing, for
/// outputs made anew at every use, which a crash may leave empty. Readers see one whole
/// version in every case: each write is a new file renamed over the old one, never a file
/// that a reader may still hold open.
enum class Durability { none, contents, renamed };

/// As above, with the flushes that `durability` asks for.
bool writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability);

/// Extended attributes kept with a file, by name without the "user." namespace.
using FileAttributes = std::map<std::string, std::string>;

/// As above, and the new file carries `attributes` (user extended attributes, set before the
/// rename): a reader sees the contents and the attributes of the same version. Fails, leaving
/// the old file, where the file system keeps no extended attributes.
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         const FileAttributes& attributes);

/// As the first, of `parts` written one after the other: a large file made of a header and
/// a buffer held elsewhere needs no joined copy.
bool writeFileAtomically(const std::string& path, std::span<const std::string_view> parts);

/// What tells one version of a file from another: a file replaced by a rename has a new
/// inode, one rewritten in place a new size or new times.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file at `path`; none when there is no such file.
std::optional<FileIdentity> fileIdentity(const std::string& path);

/// Why `readRegularFile` gave no contents.
enum class FileReadFailure { none, missing, notRegularFile, tooLarge, unreadable };

/// A short English text for logs: "not a regular file", "larger than the limit", ...
std::string_view fileReadFailureText(FileReadFailure failure);

struct FileRead {
    /// None on failure.
    std::optional<std::string> contents;
    FileReadFailure failure = FileReadFailure::none;
    /// The identity of what was opened, also when it was refused; none when nothing was.
    std::optional<FileIdentity> identity;
};

/// The whole contents of the regular file at `path` when it holds at most `maxBytes`.
/// The file is opened without blocking and checked on the open descriptor before anything is
/// read, so a FIFO or device put at the path cannot hang the caller, and an oversized file
/// costs no read (nor does one that grows past the limit while it is read).
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

/// The whole contents of a regular file of any size; none when it is missing, not a regular
/// file or unreadable. `identity`, when given, receives the identity of the version read.
std::optional<std::string> readFileContents(const std::string& path,
                                            FileIdentity* identity = nullptr);

/// The contents of a regular file and one of its attributes, both of the same version.
struct FileWithAttribute {
    std::string contents;
    std::optional<std::string> attribute;  ///< none when the file does not carry it
};
/// None when the file is missing, not a regular file or unreadable.
std::optional<FileWithAttribute> readFileWithAttribute(const std::string& path,
                                                       const std::string& attributeName);

}  // namespace platform::core
