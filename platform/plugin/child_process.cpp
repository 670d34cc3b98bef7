/*
 * Starts and reads back the child processes that run plug-in calls apart from the host.
 * makeChildPipes builds three pipes. startWorker spawns the worker executable with the child's
 * ends on stdin, stdout, stderr and descriptor 3, then caps its address space, while the host
 * keeps its own ends in ChildPipes. writeAll writes a whole buffer to a pipe, keepDiagnostics
 * gathers the child's output up to a cap, and settleEnd turns waitpid's status into an outcome.
 * The worker executable is a process-wide choice that falls back to the running one; loadPlugin
 * opens a library in the current process and checks its ABI.
 */
#include "platform/plugin/child_process.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/log.hpp"

extern char** environ;

namespace platform::plugin::detail {

namespace {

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

/// A pipe whose ends stay clear of the descriptors the child is given (0 to 3) and are closed
/// on exec, so a dup2 onto them always clears that flag in the child.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    for (int& end : ends) {
        // Each end is copied to the lowest free descriptor from 10 up, keeping close-on-exec, and
        // the original is closed, so no end can be one of 0 to 3, which the child's dup2 would
        // overwrite; a failed copy stores -1, which the valid() check below reports.
        int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 10);
        ::close(end);
        end = moved;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return readEnd.valid() && writeEnd.valid();
}

/// Limits the child's address space. Set from here, right after the start: the child reads
/// its request before it loads the plug-in, and the request is sent only afterwards.
void limitAddressSpace(pid_t child, std::uint64_t bytes) {
    // 0 means no limit, and sanitizer builds never set one (see kSanitized).
    if (bytes == 0 || kSanitized) {
        return;
    }
    // Soft and hard limit alike, so the child cannot raise it again.
    const rlimit limit{bytes, bytes};
    // A failure is only logged; the child then runs without the limit.
    if (::prlimit(child, RLIMIT_AS, &limit, nullptr) != 0) {
        core::logWarning("plug-in", "cannot limit the address space of the plug-in's process: ",
                         std::strerror(errno));
    }
}

}  // namespace

void Descriptor::reset(int fd) {
    // Closes the descriptor held before taking the new one; reset() with no argument just closes
    // it and leaves -1.
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

std::string executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // Linux's link to the running binary; any failure gives an empty string, not an exception.
    return error ? std::string() : path.string();
}

namespace {

std::string& chosenWorkerExecutable() {
    // An empty path means no worker executable has been chosen.
    static std::string path;
    return path;
}

}  // namespace

void chooseWorkerExecutable(std::string path) {
    chosenWorkerExecutable() = std::move(path);
}

std::string workerExecutablePath() {
    // Passing an empty path to chooseWorkerExecutable brings back the running executable.
    return chosenWorkerExecutable().empty() ? executablePath() : chosenWorkerExecutable();
}

bool limitsAddressSpace() {
    return !kSanitized;
}

bool makeChildPipes(ChildPipes& pipes, ChildEnds& ends) {
    // The first pipe's write end is the host's, since it feeds the child's stdin; the other two
    // run the other way. On a failure && stops early, and the pipes made so far stay in their
    // Descriptors, closed when those go.
    return makePipe(ends.input, pipes.input) && makePipe(pipes.reply, ends.reply) &&
           makePipe(pipes.diagnostics, ends.diagnostics);
}

pid_t startWorker(const std::vector<std::string>& arguments, std::uint64_t addressSpace,
                  ChildPipes& pipes, std::string& error, bool detached) {
    ChildEnds ends;
    if (!makeChildPipes(pipes, ends)) {
        error = "cannot make pipes for the plug-in's process";
        return -1;
    }
    // Each dup2 onto 0, 1, 2 or 3 clears close-on-exec on the copy, so these four survive exec
    // while the original ends, close-on-exec from makePipe, vanish in the child; stdout and stderr
    // share one pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends.input.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends.diagnostics.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends.diagnostics.get(), STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends.reply.get(), kReplyDescriptor);
    if (detached) {
        // Closes every descriptor from 4 up in the child, inherited ones without close-on-exec
        // included.
        posix_spawn_file_actions_addclosefrom_np(&actions, kReplyDescriptor + 1);
    }

    // argv[0] is the worker's path; argv points into texts, which must stay alive until
    // posix_spawn returns.
    std::vector<std::string> texts{workerExecutablePath()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    // A detached child has a session of its own: the host's terminal and its signals are not
    // its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (detached) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    pid_t child = 0;
    // posix_spawn returns the error number itself rather than setting errno, hence
    // strerror(spawned) below.
    const int spawned =
        ::posix_spawn(&child, texts.front().c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start the plug-in's process: " + std::string(std::strerror(spawned));
        return -1;
    }
    // The child's ends in `ends` are closed when this returns, so the host holds only its own ends
    // and sees end-of-file on reply and diagnostics once the child exits.
    limitAddressSpace(child, addressSpace);
    return child;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    // Loops over partial writes; an interrupted write is retried, and any other error gives false.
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

void keepDiagnostics(std::string& sink, const char* bytes, std::size_t count) {
    // Once the cap is reached nothing more is kept, and the note is added once: with a cap of 100,
    // a sink of 90 and 25 new bytes, 10 are appended, then the note, which takes the sink past the
    // cap so every later call returns here.
    if (sink.size() >= kLargestPluginDiagnostics) {
        return;
    }
    const std::size_t room = kLargestPluginDiagnostics - sink.size();
    sink.append(bytes, std::min(count, room));
    if (count > room) {
        sink += "\n[further output of the plug-in dropped]\n";
    }
}

void settleEnd(int status, PluginCallResult& result) {
    // A signal reads as stopped with its number, and exitStatus is left as it was.
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.outcome = PluginCallOutcome::stopped;
        return;
    }
    // A status that is neither an exit nor a signal reads as -1, and any exit status other than
    // the three known ones, such as 2, counts as stopped.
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
}

const RiriPluginInterface* loadPlugin(const std::string& libraryPath) {
    // RTLD_NOW resolves every symbol at once, so a missing one fails here rather than mid-call;
    // RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        core::logError("plug-in", "cannot load plug-in: ", ::dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<RiriPluginEntry>(::dlsym(library, RIRI_PLUGIN_ENTRY_SYMBOL));
    const RiriPluginInterface* interface = entry != nullptr ? entry() : nullptr;
    if (interface == nullptr) {
        core::logError("plug-in", libraryPath, " has no entry point ", RIRI_PLUGIN_ENTRY_SYMBOL);
        return nullptr;
    }
    // A different ABI version and a missing call function alike make the plug-in unusable.
    if (interface->abiVersion != RIRI_PLUGIN_ABI_VERSION || interface->call == nullptr) {
        core::logError("plug-in", libraryPath, " has plug-in ABI version ", interface->abiVersion,
                       ", this host speaks ", RIRI_PLUGIN_ABI_VERSION);
        return nullptr;
    }
    return interface;
}

}  // namespace platform::plugin::detail
