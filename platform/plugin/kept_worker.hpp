#pragma once

// A plug-in worker kept between hosts: once its host is done, the worker's process waits a
// while for the next host of the same plug-in, which finds it by name and hands it the
// child's ends of fresh pipes. The next host's calls then cost no process start, no library
// loading and no first use of fonts and caches.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/plugin/child_process.hpp"

namespace platform::plugin::detail {

/// The name under which a worker of the plug-in at `libraryPath` is kept: one for each user,
/// host executable, plug-in file (its path and identity), address-space limit and
/// environment, since a worker keeps the settings of the environment it started in. It names
/// an abstract socket: no file to leave behind, and a name of another user's making is told
/// apart by its owner.
std::string keptWorkerName(const std::string& libraryPath, std::uint64_t addressSpace);

/// The file mode mask keptWorkerName takes instead of reading it (PluginProcess::useFileModeMask).
void noteFileModeMask(mode_t mask);

/// Asks the worker kept under `name` to serve this host with the host's ends in `pipes`. The
/// worker's process id; none when no worker of this user waits there (or it did not take
/// the pipes at once, busy with another host).
std::optional<pid_t> joinKeptWorker(const std::string& name, ChildPipes& pipes);

/// Takes `name` for a worker to be kept, from its start, so that a host that comes while the
/// first one is being served waits for its turn; none when another worker has it.
std::optional<Descriptor> listenForHosts(const std::string& name);

/// The worker's part once its first host is done: waits on `listener` for the next host, at
/// most `idleSeconds` each time, and runs `serveHost` with that host's pipes on descriptors
/// 0 to 3 (on /dev/null in between). Returns when no host came in time.
void keepWorker(const Descriptor& listener, int idleSeconds,
                const std::function<void()>& serveHost);

}  // namespace platform::plugin::detail
