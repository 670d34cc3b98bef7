/*
 * Parses a host's command line and runs its call into a plug-in as JSON. HostArguments keeps the
 * arguments with argv[0] at index 0 and a cursor that the value readers move past each flag's
 * value. Command-line mistakes surface as HostUsageError, which runHostMain turns into a message,
 * the usage and exit status 64. callPluginJson and callWorkerJson send the request as compact JSON
 * text and accept only a JSON object in reply.
 */
#include "platform/plugin/host_arguments.hpp"

#include "platform/core/bounded_json.hpp"
#include "platform/plugin/host_output.hpp"
#include "platform/plugin/host_support.hpp"
#include "platform/plugin/plugin_process.hpp"

namespace platform::plugin {

HostArguments::HostArguments(int argc, char** argv) {
    // The cursor starts on argv[0], so a caller moves with next() before reading the first flag;
    // with argc 0 an empty string keeps current() valid.
    arguments_.emplace_back(argc > 0 ? argv[0] : "");
    for (int i = 1; i < argc; ++i) {
        arguments_.emplace_back(argv[i]);
    }
}

bool HostArguments::next() {
    // At the last argument the cursor stays put.
    if (index_ + 1 >= arguments_.size()) {
        return false;
    }
    ++index_;
    return true;
}

std::string HostArguments::value() {
    // The flag is kept first, since next() moves current() onto its value; a value beginning with
    // '-' is still accepted here.
    const std::string flag = current();
    if (!next()) {
        throw HostUsageError(flag + " needs a value");
    }
    return current();
}

std::optional<std::string> HostArguments::optionalValue() {
    // Unlike value(), an argument beginning with '-' is left as the next flag, negative numbers
    // included, and nothing is thrown.
    if (index_ + 1 < arguments_.size() && !arguments_[index_ + 1].starts_with("-")) {
        ++index_;
        return current();
    }
    return std::nullopt;
}

int HostArguments::intValue() {
    const std::string flag = current();
    const std::string text = value();
    try {
        std::size_t used = 0;
        const int number = std::stoi(text, &used);
        // Rejects trailing text: "12" gives 12, but "12ab" stops after 2 characters and falls
        // through to the error, as do non-numeric and out-of-range text, whose exceptions are
        // caught.
        if (used == text.size()) {
            return number;
        }
    } catch (const std::exception&) {
    }
    throw HostUsageError(flag + " takes a whole number, not \"" + text + "\"");
}

double HostArguments::doubleValue() {
    const std::string flag = current();
    const std::string text = value();
    try {
        std::size_t used = 0;
        const double number = std::stod(text, &used);
        if (used == text.size()) {
            return number;
        }
    } catch (const std::exception&) {
    }
    throw HostUsageError(flag + " takes a number, not \"" + text + "\"");
}

bool HostArguments::takeCommon(HostCommonOptions& common) {
    // An unknown flag leaves the cursor where it was, so the caller can try its own flags.
    if (current() == "--plugins") {
        common.pluginDirectory = value();
    } else if (current() == "--out") {
        common.outputDirectory = value();
    } else if (current() == "--timeout") {
        common.timeoutSeconds = intValue();
    } else {
        return false;
    }
    return true;
}

int runHostMain(int argc, char** argv, const char* hostName, const char* usage,
                const std::function<int(HostArguments&)>& run) {
    // Checked before the command line is parsed, so a process started as a child runs its call and
    // never reaches `run`.
    if (auto status = PluginProcess::runChildIfAsked(argc, argv)) {
        return *status;
    }
    try {
        HostArguments arguments(argc, argv);
        return run(arguments);
    } catch (const HostUsageError& error) {
        printError(std::string(hostName) + ": " + error.what() + "\n" + usage);
        return kHostExitUsage;
    } catch (const std::exception& error) {
        printError(std::string(hostName) + ": " + error.what() + "\n");
        return kHostExitUsage;
    }
}

namespace {

/// The reply as a JSON object, nested no deeper than outside JSON may be; none, with the
/// reason on stderr, for anything else.
std::optional<nlohmann::json> jsonObjectReply(const std::string& plugin,
                                              const std::string& operation,
                                              const std::optional<std::string>& reply) {
    // No reply means the call failed, and reportedReply has already printed why.
    if (!reply) {
        return std::nullopt;
    }
    std::string error;
    auto parsed = platform::core::parseBoundedJson(*reply, &error);
    if (!parsed) {
        printError(plugin + " (" + operation + ") replied with text that is not JSON: " + error +
                   "\n");
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        printError(plugin + " (" + operation + ") replied with JSON that is not an object\n");
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<nlohmann::json> callPluginJson(const std::string& plugin,
                                             const std::string& operation,
                                             const nlohmann::json& request,
                                             const HostCommonOptions& common) {
    return jsonObjectReply(plugin, operation,
                           callPluginReporting(plugin, operation, request.dump(),
                                               common.pluginDirectory, common.timeoutSeconds));
}

std::optional<nlohmann::json> callWorkerJson(PluginWorker& worker, const std::string& plugin,
                                             const std::string& operation,
                                             const nlohmann::json& request) {
    return jsonObjectReply(
        plugin, operation,
        reportedReply(plugin, operation, worker.call(operation, request.dump())));
}

PluginCallOptions callOptions(const HostCommonOptions& common) {
    // Only the timeout is taken over; the other fields keep their defaults.
    PluginCallOptions options;
    options.timeoutSeconds = common.timeoutSeconds;
    return options;
}

}  // namespace platform::plugin
