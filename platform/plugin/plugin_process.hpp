#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::plugin {

/// How one call of a plug-in ended.
enum class PluginCallOutcome {
    replied,     ///< the operation ran and replied
    refused,     ///< the plug-in refused the operation or its request (reply: {"error": ...})
    unloadable,  ///< no such library, no entry point, or another ABI version
    stopped,     ///< the child process ended abnormally (a fatal error, a crash)
    timedOut,    ///< the call outlived its time and was killed
    oversized,   ///< the reply outgrew PluginCallOptions::maxReplyBytes and the child was killed
};

struct PluginCallResult {
    PluginCallOutcome outcome = PluginCallOutcome::stopped;
    std::string reply;           ///< the reply's JSON text (replied, refused)
    std::string diagnostics;     ///< what the child wrote to stdout and stderr
    int exitStatus = 0;          ///< the child's exit status when it exited
    int signal = 0;              ///< the signal that ended it, 0 when it exited
    std::size_t replyLimit = 0;  ///< the cap that an oversized reply passed

    /// The last "Fatal error: ..." message of the diagnostics, if any.
    std::optional<std::string> fatalMessage() const;
    /// One line for a report: "replied", "stopped by signal 6: <message>", ...
    std::string summary() const;
};

/// Replies are JSON of a few kilobytes; a plug-in that sends more than this is stopped.
inline constexpr std::size_t kLargestPluginReply = 16 * 1024 * 1024;
/// What a child's stdout and stderr keep at most; the rest is read and dropped.
inline constexpr std::size_t kLargestPluginDiagnostics = 1024 * 1024;
/// What a child reads of its request at most.
inline constexpr std::size_t kLargestPluginRequest = 64 * 1024 * 1024;

struct PluginCallOptions {
    /// Seconds after which the child is killed; 0 waits as long as it takes.
    int timeoutSeconds = 0;
    /// Most address space the child may map, in bytes; 0 for no limit. Generous: a plug-in
    /// with its libraries, threads and a feed in memory maps a few hundred megabytes. One that
    /// allocates without end then fails its allocations here, long before its time-out.
    std::uint64_t addressSpaceLimit = std::uint64_t{4} << 30;
    /// A reply longer than this ends the call as oversized, without buffering the rest.
    std::size_t maxReplyBytes = kLargestPluginReply;
    /// PluginWorker only: how long its process waits, once its host is done, for the next
    /// host of the same plug-in, executable and environment, which then calls it warm (its
    /// libraries loaded, its fonts and caches in use). 0: it ends with its host.
    int keepAliveSeconds = 0;
};

/// Runs each call of a plug-in in a child process of its own, as the system runs an
/// extension apart from its host: the host executable starts itself again in child mode,
/// which loads the library, checks its ABI version and runs one operation. So a fatal error
/// or a crash of the plug-in ends only that call, and files shared through the app group
/// really cross processes.
class PluginProcess {
  public:
    /// The argument that starts a host in child mode.
    static constexpr const char* kChildArgument = "--riri-plugin-child";

    /// Call first in a host's main(): in child mode (argv[1] is kChildArgument) runs the call
    /// and returns the exit status to return; none otherwise.
    static std::optional<int> runChildIfAsked(int argc, char** argv);

    /// Runs `operation` of the plug-in at `libraryPath` with a JSON request, in a child.
    static PluginCallResult call(const std::string& libraryPath, const std::string& operation,
                                 const std::string& request, PluginCallOptions options = {});

    /// Loads the library and runs the call in this process (the child's part).
    static int runCall(const std::string& libraryPath, const std::string& operation);

    /// Runs the children from `executable` (which must answer runChildIfAsked) rather than
    /// from the running executable: for a host linked statically, which starts quickly but
    /// cannot load a plug-in. Call before the first call.
    static void useWorkerExecutable(std::string executable);

    /// Gives the process's file mode mask, which a host can read at its start, while it has one
    /// thread, by setting it (umask). A kept worker serves only hosts with its mask; without
    /// this the mask comes from /proc/self/status, whose first read is the dearest part of
    /// joining a kept worker.
    static void useFileModeMask(mode_t mask);

    /// Whether this build limits a child's address space (not under sanitizers).
    static bool limitsAddressSpace();
};

/// The path of the plug-in `name` ("Quendor" -> "<folder>/Quendor.so"): the folder is
/// `directory` when given, else RIRIDODORI_PLUGINS, else "plugins" beside the folder of the
/// running executable ("<build>/bin/host" -> "<build>/plugins").
std::string pluginPath(const std::string& name, const std::optional<std::string>& directory = {});

}  // namespace platform::plugin
