#include "platform/core/device_identity.hpp"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>

#include "platform/core/atomic_file.hpp"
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

std::optional<std::string> readIdentifier(const std::string& path) {
    // An identifier is 36 characters; anything much longer is not one.
    auto stored = readRegularFile(path, 4096).contents;
    if (!stored) {
        return std::nullopt;
    }
    while (!stored->empty() && (stored->back() == '\n' || stored->back() == '\r')) {
        stored->pop_back();
    }
    if (!isUUIDText(*stored)) {
        return std::nullopt;
    }
    return stored;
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
    if (auto stored = readIdentifier(path)) {
        return stored;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string made = makeUUIDString();
    // Written aside, then linked into place: link() never replaces a file, so when two
    // processes start at once the first identifier stays and both read it back. A damaged
    // file is replaced.
    const std::string aside = path + "." + made;
    if (!writeFileAtomically(aside, made + "\n")) {
        logWarning("device", "no installation identifier can be kept in ", folder);
        return std::nullopt;
    }
    if (fileIdentity(path)) {
        ::rename(aside.c_str(), path.c_str());
    } else {
        ::link(aside.c_str(), path.c_str());
    }
    ::unlink(aside.c_str());
    return readIdentifier(path);
}

}  // namespace platform::core
