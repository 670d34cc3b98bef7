#include "platform/plugin/plugin_worker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/warm_heap.hpp"
#include "platform/plugin/child_process.hpp"
#include "platform/plugin/kept_worker.hpp"
#include "platform/plugin/worker_protocol.hpp"

namespace platform::plugin {

namespace {

using Clock = std::chrono::steady_clock;
using namespace detail::worker;

/// Reads what is waiting on a non-blocking descriptor into the diagnostics.
void drainDiagnostics(detail::Descriptor& diagnostics, PluginCallResult& result) {
    // Left uncleared: reads fill what is used, and clearing would touch all 16 pages.
    std::array<char, 65536> buffer;
    while (diagnostics.valid()) {
        const ssize_t count = ::read(diagnostics.get(), buffer.data(), buffer.size());
        if (count > 0) {
            detail::keepDiagnostics(result.diagnostics, buffer.data(),
                                    static_cast<std::size_t>(count));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            diagnostics.reset();
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

void setNonBlocking(const detail::Descriptor& descriptor) {
    ::fcntl(descriptor.get(), F_SETFL, ::fcntl(descriptor.get(), F_GETFL) | O_NONBLOCK);
}

}  // namespace

struct PluginWorker::Channel {
    detail::ChildPipes pipes;
};

PluginWorker::PluginWorker(std::string libraryPath, PluginCallOptions options)
    : libraryPath_(std::move(libraryPath)), options_(options) {}

PluginWorker::~PluginWorker() {
    if (child_ != 0 && options_.keepAliveSeconds <= 0) {
        stop();
    }
    // A kept process sees its input end here and waits for the next host.
}

void PluginWorker::endProcess() {
    if (child_ != 0) {
        stop();
    }
}

bool PluginWorker::start(PluginCallResult& result) {
    auto channel = std::make_unique<Channel>();
    const bool keeping = options_.keepAliveSeconds > 0;
    const std::string name =
        keeping ? detail::keptWorkerName(libraryPath_, options_.addressSpaceLimit) : "";
    if (keeping) {
        if (const auto kept = detail::joinKeptWorker(name, channel->pipes)) {
            child_ = *kept;
            ownsChild_ = false;
        }
    }
    if (child_ == 0) {
        std::vector<std::string> arguments{kWorkerArgument, libraryPath_};
        if (keeping) {
            arguments.push_back(std::to_string(options_.keepAliveSeconds));
            arguments.push_back(name);
        }
        std::string error;
        const pid_t child = detail::startWorker(arguments, options_.addressSpaceLimit,
                                                channel->pipes, error, keeping);
        if (child < 0) {
            result.diagnostics = error + "\n";
            return false;
        }
        child_ = child;
        ownsChild_ = true;
    }
    setNonBlocking(channel->pipes.input);
    setNonBlocking(channel->pipes.diagnostics);
    channel_ = std::move(channel);
    return true;
}

std::optional<int> PluginWorker::stop() {
    ::kill(child_, SIGKILL);
    std::optional<int> status;
    if (ownsChild_) {
        int reaped = 0;
        while (::waitpid(child_, &reaped, 0) < 0 && errno == EINTR) {
        }
        status = reaped;
    }
    child_ = 0;
    channel_.reset();
    return status;
}

PluginCallResult PluginWorker::call(const std::string& operation, const std::string& request) {
    PluginCallResult result;
    // One that ended between calls (a crash of its own threads) is replaced.
    int status = 0;
    const bool gone = child_ != 0 && (ownsChild_ ? ::waitpid(child_, &status, WNOHANG) == child_
                                                 : ::kill(child_, 0) != 0 && errno == ESRCH);
    if (gone) {
        child_ = 0;
        channel_.reset();
    }
    if (child_ == 0 && !start(result)) {
        return result;
    }
    auto& pipes = channel_->pipes;
    const std::string frame = requestFrame(operation, request);
    std::size_t sent = 0;
    ReplyRecords records;
    auto state = ReplyRecords::State::reading;
    bool timedOut = false;
    const auto deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);

    // A child that dies early must not kill the host through a write to its closed pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // Left uncleared: reads fill what is used, and clearing would touch all 16 pages.
    std::array<char, 65536> buffer;
    // Until the call ends, or, once the child has gone, until its outputs end.
    while (state == ReplyRecords::State::reading &&
           (pipes.reply.valid() || pipes.diagnostics.valid())) {
        std::vector<pollfd> watched;
        const bool sending = pipes.reply.valid() && sent < frame.size();
        if (sending) {
            watched.push_back({pipes.input.get(), POLLOUT, 0});
        }
        if (pipes.reply.valid()) {
            watched.push_back({pipes.reply.get(), POLLIN, 0});
        }
        if (pipes.diagnostics.valid()) {
            watched.push_back({pipes.diagnostics.get(), POLLIN, 0});
        }
        int waitMilliseconds = -1;
        if (options_.timeoutSeconds > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                break;
            }
            waitMilliseconds = static_cast<int>(left.count());
        }
        const int ready = ::poll(watched.data(), watched.size(), waitMilliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            timedOut = true;
            break;
        }
        for (const auto& entry : watched) {
            if (entry.revents == 0 || state != ReplyRecords::State::reading) {
                continue;
            }
            if (sending && entry.fd == pipes.input.get()) {
                const ssize_t written =
                    ::write(pipes.input.get(), frame.data() + sent, frame.size() - sent);
                if (written > 0) {
                    sent += static_cast<std::size_t>(written);
                } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                    sent = frame.size();  // the child has gone: its end tells how
                }
                continue;
            }
            const bool isReply = entry.fd == pipes.reply.get();
            detail::Descriptor& source = isReply ? pipes.reply : pipes.diagnostics;
            const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
            if (count > 0) {
                const auto size = static_cast<std::size_t>(count);
                if (isReply) {
                    state = records.feed(buffer.data(), size, result.reply, options_.maxReplyBytes);
                } else {
                    detail::keepDiagnostics(result.diagnostics, buffer.data(), size);
                }
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                source.reset();
            }
        }
    }
    ::sigaction(SIGPIPE, &previous, nullptr);

    if (state == ReplyRecords::State::ended) {
        // The child flushed its output before it ended the call: all of it is in the pipe.
        drainDiagnostics(pipes.diagnostics, result);
        result.outcome =
            records.endStatus() == 0 ? PluginCallOutcome::replied : PluginCallOutcome::refused;
        if (records.trailing() || !pipes.diagnostics.valid()) {
            stop();
        }
        return result;
    }
    if (timedOut) {
        stop();
        result.outcome = PluginCallOutcome::timedOut;
        return result;
    }
    if (state == ReplyRecords::State::tooLarge) {
        stop();
        result.reply.clear();
        result.reply.shrink_to_fit();
        result.replyLimit = options_.maxReplyBytes;
        result.outcome = PluginCallOutcome::oversized;
        return result;
    }
    // The child ended, or wrote what no child of ours writes, before the call did.
    result.reply.clear();
    // Killed first all the same: one that closed its pipes may still run.
    if (const auto ended = stop()) {
        detail::settleEnd(*ended, result);
    } else {
        result.outcome = PluginCallOutcome::stopped;
        result.exitStatus = -1;
    }
    if (result.outcome == PluginCallOutcome::replied ||
        result.outcome == PluginCallOutcome::refused) {
        result.outcome = PluginCallOutcome::stopped;
    }
    return result;
}

int PluginWorker::serve(const std::string& libraryPath, const std::optional<Keeping>& keeping) {
    // An aborting plug-in leaves no core file behind, and the worker never outlives its host
    // unless it is to be kept.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (!keeping) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
    const std::optional<detail::Descriptor> listener =
        keeping && keeping->idleSeconds > 0 ? detail::listenForHosts(keeping->name) : std::nullopt;
    const RiriPluginInterface* interface = nullptr;
    serveHost(libraryPath, interface);
    if (listener) {
        // Kept, it serves render after render: from now on it keeps the memory it has touched
        // instead of handing it back at each large free and faulting it in again for the next
        // host, which cost more than the drawing itself. The first host's calls, the cold
        // start, run as a one-off child's do, with its lower peak.
        core::keepTouchedMemory();
        detail::keepWorker(*listener, keeping->idleSeconds,
                           [&] { serveHost(libraryPath, interface); });
    }
    ::_exit(detail::kExitReplied);
}

void PluginWorker::serveHost(const std::string& libraryPath,
                             const RiriPluginInterface*& interface) {
    std::string operation;
    std::string request;
    for (;;) {
        switch (readRequest(operation, request)) {
            case RequestRead::ended:
                return;  // the host is done
            case RequestRead::refused:
                std::fflush(stderr);
                ::_exit(detail::kExitUnloadable);
            case RequestRead::read:
                break;
        }
        // Loaded once the first request has come, so after the host has set the limits.
        if (interface == nullptr && (interface = detail::loadPlugin(libraryPath)) == nullptr) {
            std::fflush(stderr);
            ::_exit(detail::kExitUnloadable);
        }
        // Each piece of the reply goes straight to the host, which stops reading (and ends
        // this process) once the reply passes its cap.
        const int result = interface->call(
            operation.c_str(), request.data(), request.size(),
            [](void* /*context*/, const char* bytes, std::size_t length) {
                writeRecord(kPieceRecord, length, bytes);
            },
            nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        if (!writeRecord(kEndRecord, result == 0 ? 0 : 1)) {
            ::_exit(detail::kExitUnloadable);
        }
    }
}

}  // namespace platform::plugin
