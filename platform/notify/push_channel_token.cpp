/*
 * Gives this user one lasting random token for the local push channel, kept as lowercase hex in a
 * file inside a private folder. localPushChannelToken serialises callers within the process with a
 * mutex and across processes with a file lock. It reads the file through readToken, moves a
 * damaged file aside, and writes a fresh token when none is usable. tokenFromHex parses the stored
 * hex text.
 */
#include "platform/notify/push_channel_token.hpp"

#include <mutex>
#include <random>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/hex_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::notify {

namespace {

constexpr std::size_t kMaxTokenBytes = 256;
constexpr std::size_t kChannelTokenBytes = 32;

std::vector<std::uint8_t> randomToken() {
    std::random_device source;
    std::vector<std::uint8_t> bytes(kChannelTokenBytes);
    for (auto& byte : bytes) {
        // Only the low byte of each random_device draw is kept, one draw per token byte.
        byte = static_cast<std::uint8_t>(source() & 0xFFU);
    }
    return bytes;
}

/// The token the file holds; none when it is missing (`damage` empty) or damaged (`damage`
/// says how).
std::optional<std::vector<std::uint8_t>> readToken(const std::string& path, std::string& damage) {
    // A token is 64 digits; anything much longer is not one.
    auto read = core::readRegularFile(path, 4096);
    // A missing file is not damage: returning with damage still empty tells the caller to make a
    // token without moving anything aside.
    if (read.failure == core::FileReadFailure::missing) {
        return std::nullopt;
    }
    if (!read.contents) {
        damage = core::fileReadFailureText(read.failure);
        return std::nullopt;
    }
    std::string& stored = *read.contents;
    // Trailing line ends are dropped, since the token is written with a final "\n".
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) {
        stored.pop_back();
    }
    auto token = tokenFromHex(stored);
    // Valid hex of another length, such as 16 bytes, is damage too, because only 32-byte tokens
    // are made.
    if (!token || token->size() != kChannelTokenBytes) {
        damage = "not a token";
        return std::nullopt;
    }
    return token;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> tokenFromHex(std::string_view text) {
    // The text must hold whole bytes: 3 digits fail, and more than 512 digits fail as longer than
    // 256 bytes.
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxTokenBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = core::hexDigitValue(text[i]);
        const int low = core::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one byte, high digit first: digit values 10 and 3 give 10 * 16 + 3 =
        // 163.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

ChannelToken localPushChannelToken() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string folder = core::dataDirectory() + "/Push";
    const std::string path = folder + "/deviceToken";
    // The folder must exist before the lock is taken, since the lock uses Folder::mustExist.
    if (!core::makePrivateFolder(folder)) {
        core::logWarning("push", "no private folder for the push channel's token at ", folder);
        return {std::nullopt, "no private folder can be made at " + folder};
    }
    // Processes registering at once must agree on one token.
    core::FileLock fileLock(path, core::FileLock::Folder::mustExist);
    std::string damage;
    if (auto token = readToken(path, damage)) {
        return {std::move(token), {}};
    }
    if (!damage.empty()) {
        core::moveUnreadableAside(path, "push", damage);
    }
    auto token = randomToken();
    // Written while the file lock is still held, so a process waiting on the lock then reads this
    // token instead of making its own.
    if (!core::writeFileAtomically(path, core::lowerHex(token) + "\n", core::Durability::renamed)) {
        core::logWarning("push", "the push channel's token cannot be kept in ", folder);
        return {std::nullopt, "the token cannot be kept in " + folder};
    }
    return {std::move(token), {}};
}

}  // namespace platform::notify
