#include "platform/core/device_identity.hpp"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::core {

namespace {

bool isUUIDText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

/// What a file of the identifier holds: the identifier, or why there is none.
struct StoredIdentifier {
    std::optional<std::string> identifier;
    bool missing = false;
    std::string damage;
};

StoredIdentifier readIdentifier(const std::string& path) {
    // An identifier is 36 characters; anything much longer is not one.
    auto read = readRegularFile(path, 4096);
    if (read.failure == FileReadFailure::missing) {
        return {std::nullopt, true, {}};
    }
    if (!read.contents) {
        return {std::nullopt, false, std::string(fileReadFailureText(read.failure))};
    }
    std::string& stored = *read.contents;
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) {
        stored.pop_back();
    }
    if (!isUUIDText(stored)) {
        return {std::nullopt, false, "not an identifier"};
    }
    return {std::move(stored), false, {}};
}

/// Puts `identifier` at `path`. With `replace` false an identifier another process linked
/// there first stays (link() never replaces a file).
void placeIdentifier(const std::string& path, const std::string& identifier, bool replace) {
    const std::string aside = path + "." + makeUUIDString();
    if (!writeFileAtomically(aside, identifier + "\n")) {
        return;
    }
    if (replace) {
        ::rename(aside.c_str(), path.c_str());
    } else {
        ::link(aside.c_str(), path.c_str());
    }
    ::unlink(aside.c_str());
}

/// The file's identifier; a damaged file is moved aside (with a warning) so that what
/// replaces it does not hide what it held.
std::optional<std::string> takeIdentifier(const std::string& path) {
    auto stored = readIdentifier(path);
    if (!stored.identifier && !stored.missing) {
        moveUnreadableAside(path, "device", stored.damage);
    }
    return stored.identifier;
}

}  // namespace

std::string makeUUIDString() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(source() & 0xFFU);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | 0x40U);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[bytes[i] >> 4U]);
        text.push_back(kDigits[bytes[i] & 0x0FU]);
    }
    return text;
}

std::optional<std::string> identifierForVendor() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string folder = dataDirectory() + "/Device";
    const std::string path = folder + "/identifierForVendor";
    // The copy beside it keeps the identifier through a damaged file: a new identifier
    // would leave the backend's registration of the old one behind.
    const std::string copy = path + ".copy";
    makePrivateFolder(folder);
    // Processes starting at once must not move aside the identifier another just placed.
    FileLock fileLock(path, FileLock::Folder::mustExist);
    auto identifier = takeIdentifier(path);
    if (!identifier) {
        if (auto kept = takeIdentifier(copy)) {
            logWarning("device", "the installation identifier was restored from ", copy);
            placeIdentifier(path, *kept, false);
        } else {
            placeIdentifier(path, makeUUIDString(), false);
        }
        // Another process may have placed its identifier first: the one at the path wins.
        identifier = readIdentifier(path).identifier;
        if (!identifier) {
            logWarning("device", "no installation identifier can be kept in ", folder);
            return std::nullopt;
        }
    }
    if (takeIdentifier(copy) != identifier) {
        placeIdentifier(copy, *identifier, true);
    }
    return identifier;
}

}  // namespace platform::core
