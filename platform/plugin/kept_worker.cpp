/*
 * Derives a name shared by a host and a worker from the worker executable, the plug-in library,
 * the address-space limit, the working folder, the file mode mask and the sorted environment, and
 * uses it as an abstract Unix socket address. A worker calls listenForHosts from its start and
 * keepWorker after its first host. A later host calls joinKeptWorker: it connects, checks that the
 * peer is the same user, makes fresh pipes and sends the child's three ends with SCM_RIGHTS and a
 * join byte. The worker puts those ends on descriptors 0 to kReplyDescriptor, answers with a ready
 * byte, serves, and then returns the descriptors to /dev/null.
 */
#include "platform/plugin/kept_worker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/atomic_file.hpp"

// Read by keptWorkerName so that every variable of the process enters the name.
extern char** environ;

namespace platform::plugin::detail {

namespace {

/// How long a host waits for a kept worker to take its pipes, and a worker for a host to
/// send them, before each goes its own way.
constexpr int kHandOverMilliseconds = 1000;
// Sent with the descriptors; receiveEnds refuses a message carrying any other byte.
constexpr char kJoinByte = 'j';
// The worker sends this only after the received ends sit on its standard descriptors; the host
// treats another byte, or none within kHandOverMilliseconds, as a refusal.
constexpr char kReadyByte = 'r';

// A 64-bit FNV-1a hash over byte ranges. The same inputs in the same order give the same value in
// any process, so a host and a worker reach the same name without talking.
struct NameHash {
    std::uint64_t value = 14695981039346656037ull;  // FNV-1a

    void add(const void* bytes, std::size_t size) {
        const auto* data = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ data[i]) * 1099511628211ull;
        }
    }
    void add(const std::string& text) {
        add(text.data(), text.size());
        add("", 1);  // "ab" + "c" and "a" + "bc" differ
    }
    // A missing file hashes -1 for device, inode, size and time. A library rebuilt or replaced at
    // the same path changes the name, so a host never joins a worker holding the old code.
    void addFile(const std::string& path) {
        add(path);
        const auto identity = core::fileIdentity(path);
        const std::array<std::int64_t, 4> fields{
            identity ? static_cast<std::int64_t>(identity->device) : -1,
            identity ? static_cast<std::int64_t>(identity->inode) : -1,
            identity ? identity->size : -1, identity ? identity->modifiedNanoseconds : -1};
        add(fields.data(), sizeof fields);
    }
};

// Empty until noteFileModeMask runs; while it is empty, umaskLine reads /proc instead.
std::optional<mode_t>& notedFileModeMask() {
    static std::optional<mode_t> mask;
    return mask;
}

/// The process's file mode mask as /proc tells it, unless the process gave it (umask() would
/// change it to read it, under the feet of other threads).
std::string umaskLine() {
    if (const auto mask = notedFileModeMask()) {
        char line[32];
        // A mask of 022 gives "Umask:\t0022", the form of the /proc line, so a noted mask and a
        // read one hash alike.
        std::snprintf(line, sizeof line, "Umask:\t%04o", static_cast<unsigned>(*mask));
        return line;
    }
    // An unreadable status gives empty text; the search then fails and an empty line is hashed.
    const std::string status = core::readFileContents("/proc/self/status").value_or("");
    // From a line's start: the name line before it may hold any text.
    const std::size_t start = status.find("\nUmask:");
    if (start == std::string::npos) {
        return {};
    }
    // Drops the leading newline. On a last line without a newline, find gives npos, the length
    // wraps to a huge value, and substr takes the rest.
    return status.substr(start + 1, status.find('\n', start + 1) - start - 1);
}

/// The abstract socket address of `name` and its length.
std::pair<sockaddr_un, socklen_t> keptAddress(const std::string& name) {
    // Zero-filling leaves sun_path[0] at zero, which places the name in the abstract namespace.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);  // sun_path[0] == 0: abstract
    // The length counts only the name's bytes with no terminator, because abstract names compare
    // as exact byte strings; a 40-byte name gives offsetof(sun_path) + 41.
    return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length)};
}

/// Whether the process at the other end of `socket` is this user's.
bool peerIsThisUser(int socket, pid_t* pid = nullptr) {
    // Abstract names carry no file permissions, so the peer's user id from SO_PEERCRED is what
    // keeps another user's socket out.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
        return false;
    }
    if (pid != nullptr) {
        *pid = peer.pid;
    }
    return true;
}

bool waitReadable(int socket, int milliseconds) {
    pollfd watched{socket, POLLIN, 0};
    int ready = 0;
    // A retry after a signal waits the full time again. The result is false on a time-out or on an
    // error.
    while ((ready = ::poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

/// Puts /dev/null on descriptors 0 to 3, so that a worker between hosts holds none of their
/// pipes, and what its threads print goes nowhere.
void quietBetweenHosts() {
    // Flushes first so that the finished host's buffered output still reaches its pipes before
    // they are replaced.
    std::fflush(stdout);
    std::fflush(stderr);
    const Descriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    // Each dup2 closes the host's pipe end held on that descriptor, which lets that host see the
    // end of its reply and diagnostics. If /dev/null cannot be opened, the loop does nothing.
    for (int fd = 0; fd <= kReplyDescriptor && null.valid(); ++fd) {
        ::dup2(null.get(), fd);
    }
}

/// Takes the three pipe ends a joining host sends; false when it sent anything else.
bool receiveEnds(int connection, ChildEnds& ends) {
    // A host that connects but sends nothing in time is dropped, and the worker returns to
    // waiting.
    if (!waitReadable(connection, kHandOverMilliseconds)) {
        return false;
    }
    char byte = 0;
    iovec part{&byte, 1};
    // Room for exactly three descriptors; sending more makes the kernel set MSG_CTRUNC, which the
    // check below refuses.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(3 * sizeof(int))> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    if (::recvmsg(connection, &message, MSG_CMSG_CLOEXEC) != 1) {
        return false;
    }
    std::vector<int> received;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            // Three ints are 12 bytes, so (CMSG_LEN(12) - CMSG_LEN(0)) / 4 = 3.
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
                received.push_back(fd);
            }
        }
    }
    const bool complete =
        byte == kJoinByte && received.size() == 3 && (message.msg_flags & MSG_CTRUNC) == 0;
    // Closes whatever did arrive so that no stray descriptor stays open in the worker.
    if (!complete) {
        for (int fd : received) {
            ::close(fd);
        }
        return false;
    }
    // The order input, reply, diagnostics matches the array that joinKeptWorker sends.
    ends.input.reset(received[0]);
    ends.reply.reset(received[1]);
    ends.diagnostics.reset(received[2]);
    return true;
}

}  // namespace

void noteFileModeMask(mode_t mask) {
    // Keeps only the permission bits, so the value is formatted the same as the /proc line.
    notedFileModeMask() = mask & 0777;
}

std::string keptWorkerName(const std::string& libraryPath, std::uint64_t addressSpace) {
    NameHash hash;
    hash.addFile(workerExecutablePath());
    hash.addFile(libraryPath);
    hash.add(&addressSpace, sizeof addressSpace);
    // Relative paths of a request and the modes of new files are the first host's.
    std::error_code error;
    // With the error_code overload, an unreadable folder hashes an empty path instead of throwing.
    hash.add(std::filesystem::current_path(error).string());
    hash.add(umaskLine());
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        // The shell's last command ("_") says how the host was started, not the device.
        if (std::strncmp(*entry, "_=", 2) != 0) {
            environment.emplace_back(*entry);
        }
    }
    // Sorting makes the same set of variables in a different order give the same name.
    std::sort(environment.begin(), environment.end());
    for (const auto& entry : environment) {
        hash.add(entry);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value));
    // The hash becomes 16 zero-padded hex digits. The user id in the name keeps each user's
    // workers apart.
    return "riri-plugin-worker/" + std::to_string(::getuid()) + "/" + text;
}

std::optional<pid_t> joinKeptWorker(const std::string& name, ChildPipes& pipes) {
    // connect fails when no worker listens under the name, which gives none.
    const Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto [address, length] = keptAddress(name);
    pid_t worker = 0;
    if (!connection.valid() ||
        ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        !peerIsThisUser(connection.get(), &worker)) {
        return std::nullopt;
    }
    // Fresh pipes are made only after the peer check. The caller's `pipes` are replaced only when
    // the handshake succeeds.
    ChildPipes fresh;
    ChildEnds ends;
    if (!makeChildPipes(fresh, ends)) {
        return std::nullopt;
    }
    const std::array<int, 3> sent{ends.input.get(), ends.reply.get(), ends.diagnostics.get()};
    char byte = kJoinByte;
    iovec part{&byte, 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof sent)> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof sent);
    std::memcpy(CMSG_DATA(header), sent.data(), sizeof sent);
    // MSG_NOSIGNAL turns a vanished worker into an error rather than SIGPIPE. A worker busy with
    // another host leaves this connection queued, so no ready byte arrives and the host gives up
    // after kHandOverMilliseconds.
    if (::sendmsg(connection.get(), &message, MSG_NOSIGNAL) != 1 ||
        !waitReadable(connection.get(), kHandOverMilliseconds) ||
        ::recv(connection.get(), &byte, 1, 0) != 1 || byte != kReadyByte) {
        return std::nullopt;
    }
    // `ends` closes the child's ends here, so once the worker drops its copies, the host sees the
    // end of the reply and diagnostics.
    pipes = std::move(fresh);
    return worker;
}

std::optional<Descriptor> listenForHosts(const std::string& name) {
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto [address, length] = keptAddress(name);
    // bind fails while another process holds the name, which gives none.
    if (!listener.valid() ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), 4) != 0) {
        return std::nullopt;
    }
    return listener;
}

void keepWorker(const Descriptor& listener, int idleSeconds,
                const std::function<void()>& serveHost) {
    quietBetweenHosts();
    const auto idleMilliseconds =
        static_cast<int>(std::min<long long>(static_cast<long long>(idleSeconds) * 1000, INT_MAX));
    // The loop ends the first time no host connects within the idle time.
    while (waitReadable(listener.get(), idleMilliseconds)) {
        Descriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        ChildEnds ends;
        if (!connection.valid() || !peerIsThisUser(connection.get()) ||
            !receiveEnds(connection.get(), ends)) {
            continue;
        }
        ::dup2(ends.input.get(), STDIN_FILENO);
        ::dup2(ends.diagnostics.get(), STDOUT_FILENO);
        ::dup2(ends.diagnostics.get(), STDERR_FILENO);
        ::dup2(ends.reply.get(), kReplyDescriptor);
        // The duplicates on 0 to kReplyDescriptor are now the only holders of the received ends.
        ends = ChildEnds{};
        const char ready = kReadyByte;
        // Ready is sent only after the ends are in place. If the send fails, the ends are dropped
        // again before the next wait.
        if (::send(connection.get(), &ready, 1, MSG_NOSIGNAL) != 1) {
            quietBetweenHosts();
            continue;
        }
        connection.reset();
        serveHost();
        // Puts /dev/null back so this host's pipes close and it sees its outputs end.
        quietBetweenHosts();
    }
}

}  // namespace platform::plugin::detail
