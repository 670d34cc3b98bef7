/*
 * On the host side, call starts a worker child with the child argument, the library and the
 * operation. It then pumps the request in and reads the reply and diagnostics under a deadline and
 * a reply cap. Afterwards it kills the child if needed, always reaps it and sets the outcome. On
 * the child side, runChildIfAsked routes to PluginWorker::serve or to runCall. runCall reads
 * stdin, loads the library, writes the reply to the reply descriptor and exits with a code that
 * tells replied from refused. summary turns a result into one report line.
 */
#include "platform/plugin/plugin_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
#include "platform/plugin/child_process.hpp"
#include "platform/plugin/plugin_worker.hpp"

namespace platform::plugin {

namespace {

using detail::Descriptor;

// finished means both outputs reached their end. The other two values make call kill the child.
enum class ExchangeEnd { finished, timedOut, replyTooLarge };

/// Moves the request in and the reply and diagnostics out until both outputs end, the
/// deadline passes, or the reply outgrows its cap.
ExchangeEnd exchange(Descriptor& input, const std::string& request, Descriptor& reply,
                     Descriptor& diagnostics, PluginCallResult& result,
                     const PluginCallOptions& options) {
    using Clock = std::chrono::steady_clock;
    const int timeoutSeconds = options.timeoutSeconds;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    std::size_t sent = 0;
    // An empty request closes the input at once, so the child sees the end of its request
    // immediately.
    if (request.empty()) {
        input.reset();
    } else {
        ::fcntl(input.get(), F_SETFL, ::fcntl(input.get(), F_GETFL) | O_NONBLOCK);
    }
    // Left uncleared: reads fill what is used, and clearing would touch all 16 pages.
    std::array<char, 65536> buffer;
    // The loop watches only the outputs. Once both end, it stops even if input is still open.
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
        // -1 makes poll wait with no limit, which is what a timeoutSeconds of 0 asks for.
        int waitMilliseconds = -1;
        if (timeoutSeconds > 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return ExchangeEnd::timedOut;
            }
            // A 30-second time-out with 12.4 s gone waits 17600 ms.
            waitMilliseconds = static_cast<int>(left.count());
        }
        int ready = ::poll(watched.data(), watched.size(), waitMilliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Any other poll failure ends as a time-out, so the child gets killed.
        if (ready < 0) {
            return ExchangeEnd::timedOut;
        }
        for (const auto& entry : watched) {
            if (entry.revents == 0) {
                continue;
            }
            // POLLERR or POLLHUP on the input also lands here. The write then fails (SIGPIPE is
            // ignored by call) and the input is closed.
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
                    detail::keepDiagnostics(result.diagnostics, buffer.data(), size);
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

}  // namespace

void PluginProcess::useWorkerExecutable(std::string executable) {
    detail::chooseWorkerExecutable(std::move(executable));
}

void PluginProcess::useFileModeMask(mode_t mask) {
    detail::noteFileModeMask(mask);
}

bool PluginProcess::limitsAddressSpace() {
    return detail::limitsAddressSpace();
}

// Uses the last marker. "x\nFatal error: out of memory\n" gives "out of memory", and a marker on
// the final line runs to the end.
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
    // A kept worker is not the host's child: how it ended cannot be known.
    std::string text = signal != 0 ? "stopped by signal " + std::to_string(signal)
                       : exitStatus == -1
                           ? std::string("stopped before it replied")
                           : "stopped with exit status " + std::to_string(exitStatus);
    // Appends the last fatal message, when one exists, after the description of how the child
    // stopped.
    if (auto message = fatalMessage()) {
        text += ": " + *message;
    }
    return text;
}

std::optional<int> PluginProcess::runChildIfAsked(int argc, char** argv) {
    // The worker argument is checked first. Three arguments serve once, and five keep the worker:
    // argv[3] is the idle seconds through atoi (non-digits give 0) and argv[4] is the name.
    if (argc >= 2 && std::strcmp(argv[1], PluginWorker::kWorkerArgument) == 0) {
        if (argc == 3) {
            return PluginWorker::serve(argv[2]);
        }
        if (argc == 5) {
            return PluginWorker::serve(argv[2], PluginWorker::Keeping{argv[4], std::atoi(argv[3])});
        }
        core::logError("plug-in", PluginWorker::kWorkerArgument,
                       " needs a library, and to be kept its idle seconds and name");
        return detail::kExitUnloadable;
    }
    // Any other command line is not a child's, so the host's main() carries on.
    if (argc < 2 || std::strcmp(argv[1], kChildArgument) != 0) {
        return std::nullopt;
    }
    if (argc != 4) {
        core::logError("plug-in", kChildArgument, " needs a library and an operation");
        return detail::kExitUnloadable;
    }
    return runCall(argv[2], argv[3]);
}

int PluginProcess::runCall(const std::string& libraryPath, const std::string& operation) {
    // An aborting plug-in leaves no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    // The read stops at kLargestPluginRequest; a failure or a longer request ends with the
    // unloadable exit code.
    auto input = core::readDescriptorUpTo(STDIN_FILENO, kLargestPluginRequest);
    if (!input.contents) {
        core::logError("plug-in", "cannot read the request: ",
                       core::describeReadFailure(input.failure, kLargestPluginRequest));
        return detail::kExitUnloadable;
    }
    const std::string request = std::move(*input.contents);
    const RiriPluginInterface* interface = detail::loadPlugin(libraryPath);
    if (interface == nullptr) {
        return detail::kExitUnloadable;
    }
    // The reply goes straight to the host, which stops reading (and ends this process) once
    // it passes the host's cap: no second copy of it is kept here.
    const int result = interface->call(
        operation.c_str(), request.data(), request.size(),
        [](void* /*context*/, const char* bytes, std::size_t length) {
            // A capture-free lambda converts to the C function pointer the ABI wants, so the
            // context is passed as null.
            detail::writeAll(detail::kReplyDescriptor, bytes, length);
        },
        nullptr);
    // _exit skips stdio's flushing, so the buffered output is flushed here first.
    std::fflush(stdout);
    std::fflush(stderr);
    // Work the plug-in left running (session threads) is not waited for: the call is over.
    ::_exit(result == 0 ? detail::kExitReplied : detail::kExitRefused);
}

PluginCallResult PluginProcess::call(const std::string& libraryPath, const std::string& operation,
                                     const std::string& request, PluginCallOptions options) {
    PluginCallResult result;
    detail::ChildPipes pipes;
    std::string error;
    // On a start failure the outcome stays stopped and the diagnostics carry startWorker's
    // message.
    const pid_t child = detail::startWorker({kChildArgument, libraryPath, operation},
                                            options.addressSpaceLimit, pipes, error);
    if (child < 0) {
        result.diagnostics = error + "\n";
        return result;
    }
    // A child that dies early must not kill the host through a write to its closed pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const ExchangeEnd end =
        exchange(pipes.input, request, pipes.reply, pipes.diagnostics, result, options);
    ::sigaction(SIGPIPE, &previous, nullptr);
    // A finished child has closed both outputs and is only reaped. An unfinished one is killed so
    // that waitpid cannot block.
    if (end != ExchangeEnd::finished) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    // The wait is retried after signals until the child is reaped, killed or not.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (end == ExchangeEnd::timedOut) {
        result.outcome = PluginCallOutcome::timedOut;
        return result;
    }
    if (end == ExchangeEnd::replyTooLarge) {
        // Frees the memory the partial reply held, up to the size of the cap.
        result.reply.clear();
        result.reply.shrink_to_fit();
        result.replyLimit = options.maxReplyBytes;
        result.outcome = PluginCallOutcome::oversized;
        return result;
    }
    detail::settleEnd(status, result);
    return result;
}

// The folder is chosen in order: `directory` if given, else RIRIDODORI_PLUGINS, else "plugins"
// beside the executable's folder. An empty `directory` or empty variable counts as not given.
std::string pluginPath(const std::string& name, const std::optional<std::string>& directory) {
    std::filesystem::path folder;
    if (directory && !directory->empty()) {
        folder = *directory;
    } else if (const char* fromEnvironment = std::getenv("RIRIDODORI_PLUGINS");
               fromEnvironment != nullptr && *fromEnvironment != '\0') {
        folder = fromEnvironment;
    } else {
        // "/opt/x/bin/host" gives "/opt/x/plugins".
        folder =
            std::filesystem::path(detail::executablePath()).parent_path().parent_path() / "plugins";
    }
    return (folder / (name + ".so")).string();
}

}  // namespace platform::plugin
