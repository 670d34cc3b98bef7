// riri-notification-host: delivers push payloads to Morrowtide's content view, one after the
// other as the notification centre does while the view is on show, and writes the view as
// PNG and JSON. The call runs in a child process.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/notify/local_push_channel.hpp"
#include "platform/plugin/host_support.hpp"
#include "platform/plugin/plugin_process.hpp"

namespace {

using nlohmann::json;
using platform::plugin::PluginProcess;

constexpr int kExitUsage = 64;
constexpr int kExitExtensionFailed = 2;

const char* kUsage =
    "usage: riri-notification-host [options] PAYLOAD-FILE... | --delivered [N]\n"
    "Each file holds a push payload (a JSON object such as {\"aps\": {...}, \"e_id\": ...,\n"
    "\"ma\": 4.2, ...}) or a list of them; \"-\" reads standard input. The view is written to\n"
    "OUT/notification.png and OUT/notification.json. --delivered takes the N newest\n"
    "notifications (1 by default) of the local push channel, oldest of them first.\n"
    "options: --plugins DIR, --out DIR (default .), --width POINTS (320), --height POINTS\n"
    "         (290), --timeout SECONDS (60)\n";

using UsageError = platform::plugin::HostUsageError;

}  // namespace

int main(int argc, char** argv) {
    if (auto status = PluginProcess::runChildIfAsked(argc, argv)) {
        return *status;
    }
    try {
        std::optional<std::string> pluginDirectory;
        std::string outputDirectory = ".";
        double width = 320;
        double height = 290;
        int timeoutSeconds = 60;
        json payloads = json::array();
        for (int index = 1; index < argc; ++index) {
            const std::string argument = argv[index];
            auto value = [&]() -> std::string {
                if (index + 1 >= argc) {
                    throw UsageError(argument + " needs a value");
                }
                return argv[++index];
            };
            if (argument == "--plugins") {
                pluginDirectory = value();
            } else if (argument == "--out") {
                outputDirectory = value();
            } else if (argument == "--width") {
                width = std::stod(value());
            } else if (argument == "--height") {
                height = std::stod(value());
            } else if (argument == "--timeout") {
                timeoutSeconds = std::stoi(value());
            } else if (argument == "--delivered") {
                std::size_t count = 1;
                if (index + 1 < argc && argv[index + 1][0] != '-') {
                    count = std::stoul(value());
                }
                const auto delivered = platform::notify::LocalPushChannel().delivered();
                if (delivered.empty()) {
                    throw UsageError("the local push channel holds no notification");
                }
                const std::size_t first = delivered.size() > count ? delivered.size() - count : 0;
                for (std::size_t at = first; at < delivered.size(); ++at) {
                    payloads.push_back(json::parse(delivered[at].payload, nullptr, false));
                }
            } else if (argument == "--help" || argument == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (argument.size() > 1 && argument[0] == '-') {
                throw UsageError("unknown argument " + argument);
            } else {
                // A payload that is not JSON still goes to the view, which shows nothing
                // for it, as for any payload without an event.
                const auto text = platform::plugin::readHostInput(argument);
                auto parsed = json::parse(text, nullptr, false);
                if (parsed.is_array()) {
                    for (auto& element : parsed) {
                        payloads.push_back(std::move(element));
                    }
                } else {
                    payloads.push_back(parsed.is_discarded() ? json(text) : parsed);
                }
            }
        }
        if (payloads.empty()) {
            throw UsageError("give at least one payload");
        }
        std::filesystem::create_directories(outputDirectory);
        const auto png = (std::filesystem::path(outputDirectory) / "notification.png").string();
        const auto dump = (std::filesystem::path(outputDirectory) / "notification.json").string();
        const json request{{"notifications", payloads},
                           {"size", {{"width", width}, {"height", height}}},
                           {"output", {{"png", png}, {"json", dump}}}};
        auto replyText = platform::plugin::callPluginReporting(
            "Morrowtide", "didReceive", request.dump(), pluginDirectory, timeoutSeconds);
        if (!replyText) {
            return kExitExtensionFailed;
        }
        const auto reply = json::parse(*replyText);
        std::cout << "delivered: " << reply.value("delivered", 0) << "\n";
        std::cout << "event: "
                  << (reply["event"].is_null() ? std::string("none")
                                               : reply["event"].get<std::string>())
                  << "\n";
        std::cout << "annotations: " << reply.value("annotations", 0) << "\n";
        if (reply.contains("visibleMapRect")) {
            std::cout << "visible map rect: " << reply["visibleMapRect"].dump() << "\n";
        }
        std::cout << "view: " << png << " " << dump << "\n";
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "riri-notification-host: " << error.what() << "\n" << kUsage;
        return kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "riri-notification-host: " << error.what() << "\n";
        return kExitUsage;
    }
}
