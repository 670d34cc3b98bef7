/*
 * Helpers that a host's main uses around a plug-in call: choosing the resource folder, reading its
 * input, and printing a call's diagnostics and failure to stderr while passing on only a
 * successful reply.
 */
#include "platform/plugin/host_support.hpp"

#include <cstdlib>
#include <filesystem>

#include "platform/core/capped_read.hpp"
#include "platform/plugin/host_output.hpp"

namespace platform::plugin {

void useResourceFolderUnlessSet(const std::string& folder) {
    const char* configured = std::getenv("RIRIDODORI_RESOURCES");
    std::error_code error;
    // The variable is set only when it is unset or empty and the folder is a directory; a
    // filesystem error counts as not a directory.
    if ((configured == nullptr || *configured == '\0') &&
        std::filesystem::is_directory(folder, error)) {
        ::setenv("RIRIDODORI_RESOURCES", folder.c_str(), 1);
    }
}

std::string readHostInput(const std::string& path) {
    auto read = core::readInputUpTo(path, kLargestHostInput);
    if (!read.contents) {
        // A path of "-" reads standard input; a failure is thrown as HostUsageError, which
        // runHostMain reports with the usage and status 64.
        throw HostUsageError("cannot read " + (path == "-" ? std::string("standard input") : path) +
                             ": " + core::describeReadFailure(read.failure, kLargestHostInput));
    }
    return std::move(*read.contents);
}

std::optional<std::string> reportedReply(const std::string& name, const std::string& operation,
                                         PluginCallResult result) {
    // The child's diagnostics are printed whatever the outcome, before any failure summary.
    if (!result.diagnostics.empty()) {
        printError(result.diagnostics);
    }
    if (result.outcome != PluginCallOutcome::replied) {
        printError(name + " (" + operation + ") " + result.summary() + "\n");
        return std::nullopt;
    }
    return std::move(result.reply);
}

std::optional<std::string> callPluginReporting(const std::string& name,
                                               const std::string& operation,
                                               const std::string& request,
                                               const std::optional<std::string>& pluginDirectory,
                                               int timeoutSeconds) {
    PluginCallOptions options;
    options.timeoutSeconds = timeoutSeconds;
    return reportedReply(
        name, operation,
        PluginProcess::call(pluginPath(name, pluginDirectory), operation, request, options));
}

}  // namespace platform::plugin
