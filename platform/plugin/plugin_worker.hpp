#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/plugin/plugin_abi.h"
#include "platform/plugin/plugin_process.hpp"

namespace platform::plugin {

/// One plug-in kept loaded in a child process of its own for call after call, as the system
/// keeps an extension's process while its host uses it: a host that asks one plug-in several
/// things pays for the process and its libraries once. Each call keeps the limits of
/// PluginProcess::call: the child's address space is capped from its start, a call that
/// outlives its time or sends a reply over the cap has the child killed, and a child that
/// crashes ends only its call. The next call then starts a fresh child.
///
/// What the plug-in writes to stdout and stderr between calls (its threads) is reported with
/// the next call. A worker is used from one thread, and its child ends with the thread that
/// started it, so that it never outlives its host; unless the options keep it alive: then,
/// once this host is done, it waits for the next host of the same plug-in, executable and
/// environment, whose worker joins it instead of starting a process. A kept process keeps the
/// limits of its start; a failed call kills it as any other, and the next host starts anew.
/// How a kept process that is not this host's child ended cannot be known.
class PluginWorker {
  public:
    /// The argument that starts a host as a worker: argv[2] is the library.
    static constexpr const char* kWorkerArgument = "--riri-plugin-worker";

    explicit PluginWorker(std::string libraryPath, PluginCallOptions options = {});
    /// Ends the child, as a finished one-off call does, without waiting for its work.
    ~PluginWorker();
    PluginWorker(const PluginWorker&) = delete;
    PluginWorker& operator=(const PluginWorker&) = delete;

    /// Runs `operation` with a JSON request in the child, starting it first when none runs.
    PluginCallResult call(const std::string& operation, const std::string& request);

    /// Ends the process now, kept or not: a host whose calls went wrong leaves none behind.
    void endProcess();

    /// The running child's process id; 0 when none runs.
    pid_t processId() const { return child_; }

    /// Whether the process serving the calls came from an earlier host (kept alive).
    bool joinedKeptProcess() const { return child_ != 0 && !ownsChild_; }

    /// How a worker's process is kept once its host is done: its name for the next host and
    /// how long it waits for one.
    struct Keeping {
        std::string name;
        int idleSeconds = 0;
    };

    /// The child's part: loads the library on the first request, then answers requests from
    /// stdin until it ends, and when kept the requests of the hosts that join it. Returns the
    /// exit status.
    static int serve(const std::string& libraryPath,
                     const std::optional<Keeping>& keeping = std::nullopt);

  private:
    struct Channel;

    /// Answers one host's requests until its input ends; loads the library on the first.
    static void serveHost(const std::string& libraryPath, const RiriPluginInterface*& interface);

    bool start(PluginCallResult& result);
    /// Kills the child and reaps it; its status as waitpid gives it, none for a kept process
    /// of an earlier host, which is not this one's to reap.
    std::optional<int> stop();

    std::string libraryPath_;
    PluginCallOptions options_;
    pid_t child_ = 0;
    bool ownsChild_ = true;
    std::unique_ptr<Channel> channel_;
};

}  // namespace platform::plugin
