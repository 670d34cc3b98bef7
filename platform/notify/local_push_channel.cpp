/*
 * Implements a file-based channel in one private folder. Senders drop JSON message files into the
 * folder, and takeMessages reads, removes and parses each one in name order. It delivers push
 * messages by writing their payload into the "delivered" subfolder, and hands answers, links and
 * quick actions to the caller's handlers. Every entry point first calls prepare, which creates
 * both folders with mode 0700 and refuses them unless they belong to the effective user and are
 * closed to group and others. Files are named by newName so that a plain string sort orders them
 * by time, and deliver calls prune afterwards so at most kKeptDeliveries files remain.
 */
#include "platform/notify/local_push_channel.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::notify {

namespace {

namespace fs = std::filesystem;

// Only names ending in this suffix are listed or taken; isChannelName hard-codes its five
// characters, so the two must stay in step.
constexpr const char* kSuffix = ".json";
/// Payloads larger than this are not notifications (the push service allows 4 KB; some room).
constexpr std::size_t kMaximumBytes = 64 * 1024;

/// Owned by this user and closed to group and others.
bool isPrivate(const struct stat& info) {
    // Owner and permission bits must both pass: a file of this user with mode 0640 fails, because
    // its 0040 bit lies in S_IRWXG.
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// Makes the folder (0700) when missing and checks that it is a private folder of this user.
bool preparePrivateFolder(const std::string& path) {
    // EEXIST is not a failure here; an existing path falls through to the lstat check, which
    // decides whether it is acceptable.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        core::logWarning("push channel", "cannot make ", path);
        return false;
    }
    struct stat info {};
    // lstat rather than stat, so a symbolic link to a folder is refused as not a directory instead
    // of being followed.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !isPrivate(info)) {
        core::logWarning("push channel", "refusing ", path,
                         ": it must be a folder of this user that others cannot enter");
        return false;
    }
    return true;
}

/// The contents of a small regular file of this user closed to others; opened without
/// following links and checked on the open descriptor. None otherwise, with errno ENOENT
/// when there is no such file.
std::optional<std::string> readPrivateFile(const std::string& path) {
    // O_NOFOLLOW makes opening a symbolic link fail, and O_NONBLOCK keeps the open of a FIFO under
    // a message name from blocking; fstat then rejects anything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> text;
    // The checks run on the descriptor already open, so they apply to the very file that is read;
    // a file larger than kMaximumBytes is refused like a foreign one.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isPrivate(info) &&
        static_cast<std::size_t>(info.st_size) <= kMaximumBytes) {
        text.emplace(static_cast<std::size_t>(info.st_size), '\0');
        const auto read = ::read(fd, text->data(), text->size());
        // A failed read returns -1, and clamping it to zero leaves an empty text rather than none.
        text->resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    }
    ::close(fd);
    if (!text) {
        errno = EACCES;  // there, but not one to read: told apart from a file that went
    }
    return text;
}

/// A folder under a message's name is no message and may hold what someone keeps there, so
/// it stays; it is warned about once per process rather than at every poll.
void warnOnceAboutFolder(const std::string& path) {
    // Static, so the set of warned paths lasts for the whole process; the mutex serialises
    // concurrent callers.
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    // insert reports second as true only for a path not seen before, so each folder path is logged
    // once.
    if (warned.insert(path).second) {
        core::logWarning("push channel", "ignoring the folder ", path,
                         ": messages are files; it is left in place");
    }
}

/// The visible "*.json" names of a folder that are not folders themselves, sorted.
std::vector<std::string> jsonNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep an unreadable folder or a failing step from throwing; either
    // simply ends the listing with the names collected so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden names and other extensions are skipped; "a.json.tmp" has the extension ".tmp" and
        // is skipped too.
        if (name.empty() || name.front() == '.' || it->path().extension() != kSuffix) {
            continue;
        }
        std::error_code kindError;
        // symlink_status does not follow links, so a link to a folder stays in the list and is
        // later refused by readPrivateFile's O_NOFOLLOW; only a real folder is warned about.
        if (it->symlink_status(kindError).type() == fs::file_type::directory) {
            warnOnceAboutFolder(it->path().string());
            continue;
        }
        names.push_back(name);
    }
    // A plain string sort gives oldest-first order, because newName pads every field to a fixed
    // width.
    std::sort(names.begin(), names.end());
    return names;
}

/// "<microseconds since 1970, 20 digits>-<pid, 10 digits>-<counter, 10 digits>.json": names
/// sort by delivery, also within one microsecond, and never repeat within or across processes.
std::string newName(core::Date date) {
    // Shared by every call in the process; fetch_add gives each call its own value, even when two
    // calls fall in the same microsecond.
    static std::atomic<unsigned> counter{0};
    char name[96];
    // Example: 1.5 seconds after 1970, in process 42 with counter 7, gives
    // "00000000000001500000-0000000042-0000000007.json".
    std::snprintf(name, sizeof name, "%020lld-%010d-%010u%s",
                  static_cast<long long>(date.secondsSince1970 * 1e6), static_cast<int>(::getpid()),
                  counter.fetch_add(1), kSuffix);
    return name;
}

/// Names the channel itself writes: digits and '-' before the suffix.
bool isChannelName(std::string_view name) {
    // The fixed 5 is the length of kSuffix; the bare name ".json" has an empty stem and fails the
    // size test.
    if (name.size() <= 5 || name.substr(name.size() - 5) != kSuffix) {
        return false;
    }
    const auto stem = name.substr(0, name.size() - 5);
    // Only digits and '-' pass, so an identifier cannot hold '/' or "..", and a name like
    // "note.json" in the delivered folder is ignored.
    return std::all_of(stem.begin(), stem.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

std::string LocalPushChannel::defaultFolder() {
    // A non-empty environment variable wins; an empty one counts as unset.
    const char* configured = std::getenv("RIRIDODORI_INBOX");
    if (configured != nullptr && *configured != '\0') {
        return configured;
    }
    return core::dataDirectory() + "/inbox";
}

LocalPushChannel::LocalPushChannel() : folder_(defaultFolder()) {}

LocalPushChannel::LocalPushChannel(std::string folder) : folder_(std::move(folder)) {}

bool LocalPushChannel::prepare() const {
    // The channel folder is prepared first, so the delivered folder is only made inside an
    // accepted one; && stops at the first refusal.
    return preparePrivateFolder(folder_) && preparePrivateFolder(deliveredFolder());
}

std::optional<std::string> LocalPushChannel::deliver(std::string_view payload) const {
    auto parsed = core::JsonValue::parse(payload);
    // The size limit matches readPrivateFile's, so a payload accepted here can be read back by
    // deliveredPush.
    if (payload.size() > kMaximumBytes || !parsed || !parsed->isObject()) {
        core::logWarning("push channel", "a payload that is not a JSON object was not delivered");
        return std::nullopt;
    }
    if (!prepare()) {
        return std::nullopt;
    }
    // The identifier is also the file name, and it carries the delivery time that deliveredPush
    // reads back.
    const auto identifier = newName(core::now());
    if (!core::writeFileAtomically(deliveredFolder() + "/" + identifier, payload)) {
        core::logError("push channel", "cannot write ", identifier);
        return std::nullopt;
    }
    // Pruning after the write counts the new file: with 64 kept and 64 present, this delivery
    // makes 65 and the oldest is unlinked.
    prune();
    return identifier;
}

std::vector<DeliveredPush> LocalPushChannel::delivered() const {
    std::vector<DeliveredPush> pushes;
    // Identifiers whose file vanished or is refused are skipped, so the result can be shorter than
    // the listing.
    for (const auto& name : deliveredIdentifiers()) {
        if (auto push = deliveredPush(name)) {
            pushes.push_back(std::move(*push));
        }
    }
    return pushes;
}

std::vector<std::string> LocalPushChannel::deliveredIdentifiers() const {
    std::vector<std::string> names;
    // An unusable channel yields an empty list rather than an error.
    if (!prepare()) {
        return names;
    }
    for (auto& name : jsonNames(deliveredFolder())) {
        if (isChannelName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::optional<DeliveredPush> LocalPushChannel::deliveredPush(const std::string& identifier) const {
    // Checked before a path is built, so an identifier from a caller cannot reach outside the
    // delivered folder.
    if (!isChannelName(identifier)) {
        return std::nullopt;
    }
    auto payload = readPrivateFile(deliveredFolder() + "/" + identifier);
    if (!payload) {
        // One removed since it was listed (pruned, or taken away by the user) is simply gone.
        if (errno != ENOENT) {
            core::logWarning("push channel", "ignored ", identifier,
                             ": not a private file of this user");
        }
        return std::nullopt;
    }
    // strtod stops at the first '-', so it reads only the microseconds field:
    // "00000000000001500000-..." gives 1500000, which is 1.5 seconds after 1970.
    const double microseconds = std::strtod(identifier.c_str(), nullptr);
    return DeliveredPush{identifier, core::Date{microseconds / 1e6}, std::move(*payload)};
}

void LocalPushChannel::prune() const {
    const auto names = deliveredIdentifiers();
    if (names.size() <= kKeptDeliveries) {
        return;
    }
    // names is sorted oldest first, so the first size minus kKeptDeliveries entries are removed:
    // with 70 names and 64 kept, indices 0 to 5 go. Unlink failures are ignored.
    for (std::size_t at = 0; at < names.size() - kKeptDeliveries; ++at) {
        ::unlink((deliveredFolder() + "/" + names[at]).c_str());
    }
}

bool LocalPushChannel::remove(const std::string& identifier) const {
    if (!isChannelName(identifier) || !prepare()) {
        return false;
    }
    // A missing file makes unlink fail, which gives false.
    return ::unlink((deliveredFolder() + "/" + identifier).c_str()) == 0;
}

bool LocalPushChannel::post(std::string_view message) const {
    if (!prepare()) {
        return false;
    }
    // The message goes straight into the channel folder under a fresh timestamped name, so
    // takeMessages takes it after earlier ones.
    return core::writeFileAtomically(folder_ + "/" + newName(core::now()), message);
}

std::optional<LocalPushChannel::Message> LocalPushChannel::parseMessage(std::string_view text) {
    const auto message = core::JsonValue::parse(text);
    // When the text is not a JSON object, every key gives none, so each check below simply fails.
    auto field = [&](std::string_view key) {
        return message && message->isObject() ? (*message)[key] : std::nullopt;
    };
    const auto push = field("push");
    const auto action = field("action");
    const auto link = field("link");
    const auto quickAction = field("quickAction");
    // Order matters: a push with a text action is an answer. A push whose action is not text
    // matches neither push case and falls through to the link and quick action checks.
    if (push && push->isObject() && action && action->isText()) {
        return Message{Message::Kind::answer, push->toJsonString(), *action->asString()};
    }
    // A plain push requires that there is no "action" key at all.
    if (push && push->isObject() && !action) {
        return Message{Message::Kind::push, push->toJsonString(), {}};
    }
    if (link && link->isText()) {
        return Message{Message::Kind::link, *link->asString(), {}};
    }
    if (quickAction && quickAction->isText()) {
        return Message{Message::Kind::quickAction, *quickAction->asString(), {}};
    }
    return std::nullopt;
}

std::size_t LocalPushChannel::takeMessages(const Handlers& handlers) const {
    if (!prepare()) {
        return 0;
    }
    std::size_t taken = 0;
    for (const auto& name : jsonNames(folder_)) {
        const std::string path = folder_ + "/" + name;
        // The file is read and then unlinked at once, whether or not it reads or parses, so a bad
        // message is dropped instead of being met again at each poll.
        const auto text = readPrivateFile(path);
        ::unlink(path.c_str());
        if (!text) {
            core::logWarning("push channel", "dropping ", name,
                             ": not a small regular file of this user closed to others");
            continue;
        }
        const auto message = parseMessage(*text);
        if (!message) {
            core::logWarning("push channel", "dropping ", name,
                             ": not a push, link or quick action message");
            continue;
        }
        switch (message->kind) {
            case Message::Kind::answer:
                if (handlers.response) {
                    handlers.response(message->text, message->action);
                }
                break;
            case Message::Kind::push:
                // continue skips the count, so a push that could not be delivered is not included
                // in the returned number.
                if (!deliver(message->text)) {
                    continue;
                }
                break;
            case Message::Kind::link:
                if (handlers.link) {
                    handlers.link(message->text);
                }
                break;
            case Message::Kind::quickAction:
                if (handlers.quickAction) {
                    handlers.quickAction(message->text);
                }
                break;
        }
        // Counted even when the matching handler is unset, since the message was still taken.
        ++taken;
    }
    return taken;
}

}  // namespace platform::notify
