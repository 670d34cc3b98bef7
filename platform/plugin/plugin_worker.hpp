#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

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
/// started it, so that it never outlives its host.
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

    /// The running child's process id; 0 when none runs.
    pid_t processId() const { return child_; }

    /// The child's part: loads the library on the first request, then answers requests from
    /// stdin until it ends. Returns the exit status.
    static int serve(const std::string& libraryPath);

  private:
    struct Channel;

    bool start(PluginCallResult& result);
    /// Kills the child and reaps it; its status as waitpid gives it.
    int stop();

    std::string libraryPath_;
    PluginCallOptions options_;
    pid_t child_ = 0;
    std::unique_ptr<Channel> channel_;
};

}  // namespace platform::plugin
