#include "platform/plugin/plugin_process.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/capped_read.hpp"
#include "platform/core/log.hpp"
#include "platform/plugin/plugin_abi.h"

extern char** environ;

namespace platform::plugin {

namespace {

/// The child writes its reply here, apart from stdout, which the plug-in may use itself.
constexpr int kReplyDescriptor = 3;

/// Exit statuses of the child mode.
constexpr int kExitReplied = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUnloadable = 3;

class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

/// A pipe whose ends stay clear of the descriptors the child is given (0 to 3) and are closed
/// on exec, so a dup2 onto them always clears that flag in the child.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    for (int& end : ends) {
        int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 10);
        ::close(end);
        end = moved;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return readEnd.valid() && writeEnd.valid();
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

enum class ExchangeEnd { finished, timedOut, replyTooLarge };

/// Keeps what the child writes to stdout and stderr up to the cap; the rest is drained and
/// dropped, with one note, so a chatty child cannot fill the host's memory.
void keepDiagnostics(std::string& sink, const char* bytes, std::size_t count) {
    if (sink.size() >= kLargestPluginDiagnostics) {
        return;
    }
    const std::size_t room = kLargestPluginDiagnostics - sink.size();
    sink.append(bytes, std::min(count, room));
    if (count > room) {
        sink += "\n[further output of the plug-in dropped]\n";
    }
}

/// Moves the request in and the reply and diagnostics out until both outputs end, the
/// deadline passes, or the reply outgrows its cap.
ExchangeEnd exchange(Descriptor& input, const std::string& request, Descriptor& reply,
                     Descriptor& diagnostics, PluginCallResult& result,
                     const PluginCallOptions& options) {
    using Clock = std::chrono::steady_clock;
    const int timeoutSeconds = options.timeoutSeconds;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    std::size_t sent = 0;
    if (request.empty()) {
        input.reset();
    } else {
        ::fcntl(input.get(), F_SETFL, ::fcntl(input.get(), F_GETFL) | O_NONBLOCK);
    }
    std::array<char, 65536> buffer{};
    while (reply.valid() || diagnostics.valid()) {
        std::vector<pollfd> watched;
        if (input.valid()) {
            watched.push_back({input.get(), POLLOUT, 0});
        }
        if (reply.valid()) {
            watched.push_back({reply.get(), POLLIN, 0});
        }
        if (diagnostics.valid()) {
            watched.push_back({diagnostics.get(), POLLIN, 0});
        }
        int waitMilliseconds = -1;
        if (timeoutSeconds > 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return ExchangeEnd::timedOut;
            }
            waitMilliseconds = static_cast<int>(left.count());
        }
        int ready = ::poll(watched.data(), watched.size(), waitMilliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return ExchangeEnd::timedOut;
        }
        for (const auto& entry : watched) {
            if (entry.revents == 0) {
                continue;
            }
            if (input.valid() && entry.fd == input.get()) {
                ssize_t written =
                    ::write(input.get(), request.data() + sent, request.size() - sent);
                if (written > 0) {
                    sent += static_cast<std::size_t>(written);
                }
                if ((written < 0 && errno != EAGAIN && errno != EINTR) || sent == request.size()) {
                    input.reset();  // the child reads to the end
                }
                continue;
            }
            const bool isReply = entry.fd == reply.get();
            Descriptor& source = isReply ? reply : diagnostics;
            ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
            if (count > 0) {
                const auto size = static_cast<std::size_t>(count);
                if (!isReply) {
                    keepDiagnostics(result.diagnostics, buffer.data(), size);
                } else if (size > options.maxReplyBytes - result.reply.size()) {
                    return ExchangeEnd::replyTooLarge;
                } else {
                    result.reply.append(buffer.data(), size);
                }
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                source.reset();
            }
        }
    }
    return ExchangeEnd::finished;
}

// AddressSanitizer and ThreadSanitizer reserve terabytes of shadow address space when the
// child starts: under them any address-space limit would fail its first allocation, so the
// limit is left out of sanitizer builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

/// Limits the child's address space. Set from here, right after the start: the child reads
/// its whole request before it loads the plug-in, and the request is sent only afterwards.
void limitAddressSpace(pid_t child, std::uint64_t bytes) {
    if (bytes == 0 || kSanitized) {
        return;
    }
    const rlimit limit{bytes, bytes};
    if (::prlimit(child, RLIMIT_AS, &limit, nullptr) != 0) {
        core::logWarning("plug-in", "cannot limit the address space of the plug-in's process: ",
                         std::strerror(errno));
    }
}

}  // namespace

bool PluginProcess::limitsAddressSpace() {
    return !kSanitized;
}

std::optional<std::string> PluginCallResult::fatalMessage() const {
    const std::string marker = "Fatal error: ";
    auto at = diagnostics.rfind(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    auto begin = at + marker.size();
    auto end = diagnostics.find('\n', begin);
    return diagnostics.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string PluginCallResult::summary() const {
    switch (outcome) {
        case PluginCallOutcome::replied:
            return "replied";
        case PluginCallOutcome::refused:
            return "refused the call: " + reply;
        case PluginCallOutcome::unloadable:
            return "could not be loaded";
        case PluginCallOutcome::timedOut:
            return "did not answer in time and was stopped";
        case PluginCallOutcome::oversized:
            return "sent a reply larger than the limit of " + std::to_string(replyLimit) +
                   " bytes and was stopped";
        case PluginCallOutcome::stopped:
            break;
    }
    std::string text = signal != 0 ? "stopped by signal " + std::to_string(signal)
                                   : "stopped with exit status " + std::to_string(exitStatus);
    if (auto message = fatalMessage()) {
        text += ": " + *message;
    }
    return text;
}

std::optional<int> PluginProcess::runChildIfAsked(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kChildArgument) != 0) {
        return std::nullopt;
    }
    if (argc != 4) {
        core::logError("plug-in", kChildArgument, " needs a library and an operation");
        return kExitUnloadable;
    }
    return runCall(argv[2], argv[3]);
}

int PluginProcess::runCall(const std::string& libraryPath, const std::string& operation) {
    // An aborting plug-in leaves no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    auto input = core::readDescriptorUpTo(STDIN_FILENO, kLargestPluginRequest);
    if (!input.contents) {
        core::logError("plug-in", "cannot read the request: ",
                       core::describeReadFailure(input.failure, kLargestPluginRequest));
        return kExitUnloadable;
    }
    const std::string request = std::move(*input.contents);
    void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        core::logError("plug-in", "cannot load plug-in: ", ::dlerror());
        return kExitUnloadable;
    }
    auto entry = reinterpret_cast<RiriPluginEntry>(::dlsym(library, RIRI_PLUGIN_ENTRY_SYMBOL));
    const RiriPluginInterface* interface = entry != nullptr ? entry() : nullptr;
    if (interface == nullptr) {
        core::logError("plug-in", libraryPath, " has no entry point ", RIRI_PLUGIN_ENTRY_SYMBOL);
        return kExitUnloadable;
    }
    if (interface->abiVersion != RIRI_PLUGIN_ABI_VERSION || interface->call == nullptr) {
        core::logError("plug-in", libraryPath, " has plug-in ABI version ", interface->abiVersion,
                       ", this host speaks ", RIRI_PLUGIN_ABI_VERSION);
        return kExitUnloadable;
    }
    // The reply goes straight to the host, which stops reading (and ends this process) once
    // it passes the host's cap: no second copy of it is kept here.
    const int result = interface->call(
        operation.c_str(), request.data(), request.size(),
        [](void* /*context*/, const char* bytes, std::size_t length) {
            writeAll(kReplyDescriptor, bytes, length);
        },
        nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Work the plug-in left running (session threads) is not waited for: the call is over.
    ::_exit(result == 0 ? kExitReplied : kExitRefused);
}

PluginCallResult PluginProcess::call(const std::string& libraryPath, const std::string& operation,
                                     const std::string& request, PluginCallOptions options) {
    PluginCallResult result;
    Descriptor inputRead, inputWrite, replyRead, replyWrite, diagnosticsRead, diagnosticsWrite;
    if (!makePipe(inputRead, inputWrite) || !makePipe(replyRead, replyWrite) ||
        !makePipe(diagnosticsRead, diagnosticsWrite)) {
        result.diagnostics = "cannot make pipes for the plug-in's process\n";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, diagnosticsWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, diagnosticsWrite.get(), STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, replyWrite.get(), kReplyDescriptor);

    std::string self = executablePath();
    std::string childArgument = kChildArgument;
    std::string library = libraryPath;
    std::string operationName = operation;
    std::vector<char*> argv{self.data(), childArgument.data(), library.data(), operationName.data(),
                            nullptr};
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    inputRead.reset();
    replyWrite.reset();
    diagnosticsWrite.reset();
    if (spawned != 0) {
        result.diagnostics =
            "cannot start the plug-in's process: " + std::string(std::strerror(spawned)) + "\n";
        return result;
    }
    limitAddressSpace(child, options.addressSpaceLimit);

    // A child that dies early must not kill the host through a write to its closed pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const ExchangeEnd end =
        exchange(inputWrite, request, replyRead, diagnosticsRead, result, options);
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (end != ExchangeEnd::finished) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (end == ExchangeEnd::timedOut) {
        result.outcome = PluginCallOutcome::timedOut;
        return result;
    }
    if (end == ExchangeEnd::replyTooLarge) {
        result.reply.clear();
        result.reply.shrink_to_fit();
        result.replyLimit = options.maxReplyBytes;
        result.outcome = PluginCallOutcome::oversized;
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.outcome = PluginCallOutcome::stopped;
        return result;
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (result.exitStatus) {
        case kExitReplied:
            result.outcome = PluginCallOutcome::replied;
            break;
        case kExitRefused:
            result.outcome = PluginCallOutcome::refused;
            break;
        case kExitUnloadable:
            result.outcome = PluginCallOutcome::unloadable;
            break;
        default:
            result.outcome = PluginCallOutcome::stopped;
            break;
    }
    return result;
}

std::string pluginPath(const std::string& name, const std::optional<std::string>& directory) {
    std::filesystem::path folder;
    if (directory && !directory->empty()) {
        folder = *directory;
    } else if (const char* fromEnvironment = std::getenv("RIRIDODORI_PLUGINS");
               fromEnvironment != nullptr && *fromEnvironment != '\0') {
        folder = fromEnvironment;
    } else {
        folder = std::filesystem::path(executablePath()).parent_path().parent_path() / "plugins";
    }
    return (folder / (name + ".so")).string();
}

}  // namespace platform::plugin
