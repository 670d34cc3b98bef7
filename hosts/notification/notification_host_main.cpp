// riri-notification-host: delivers push payloads to Morrowtide's content view, one after the
// other as the notification centre does while the view is on show, and writes the view as
// PNG and JSON. The call runs in a child process.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/core/bounded_json.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/plugin/host_arguments.hpp"
#include "platform/plugin/host_support.hpp"

namespace {

using nlohmann::json;
using platform::plugin::HostArguments;

// Printed by --help and handed to runHostMain with the host's name.
const char* kUsage =
    "usage: riri-notification-host [options] PAYLOAD-FILE... | --delivered [N]\n"
    "Each file holds a push payload (a JSON object such as {\"aps\": {...}, \"e_id\": ...,\n"
    "\"ma\": 4.2, ...}) or a list of them; \"-\" reads standard input. The view is written to\n"
    "OUT/notification.png and OUT/notification.json. --delivered takes the N newest\n"
    "notifications (1 by default) of the local push channel, oldest of them first.\n"
    "options: --plugins DIR, --out DIR (default .), --width POINTS (320), --height POINTS\n"
    "         (290), --timeout SECONDS (60)\n"
    "Settings: RIRIDODORI_RESOURCES (resource folder; default: the application's).\n";

using UsageError = platform::plugin::HostUsageError;

/// A payload's JSON. One that is not JSON (or nests too deeply to be handled) still goes to
/// the view as its text, and the view shows nothing for it, as for any payload without an
/// event.
json payloadOf(const std::string& text) {
    auto parsed = platform::core::parseBoundedJson(text);
    return parsed ? std::move(*parsed) : json(text);
}

// Gathers the payloads of all arguments into one array and makes one didReceive call with them and
// the view size. It then prints the counts and the event named in the reply.
int run(HostArguments& arguments) {
    platform::plugin::HostCommonOptions common;
    double width = 320;
    double height = 290;
    // Payloads from files and from --delivered go into this one array, in the order the arguments
    // come.
    json payloads = json::array();
    while (arguments.next()) {
        const std::string argument = arguments.current();
        if (arguments.takeCommon(common)) {
            continue;
        }
        if (argument == "--width") {
            width = arguments.doubleValue();
        } else if (argument == "--height") {
            height = arguments.doubleValue();
        } else if (argument == "--delivered") {
            // A count of 0 adds nothing; if no other payload is given, that ends as the no-payload
            // usage error.
            std::size_t count = 1;
            if (auto given = arguments.optionalValue()) {
                count = std::stoul(*given);
            }
            const auto delivered = platform::notify::LocalPushChannel().delivered();
            if (delivered.empty()) {
                throw UsageError("the local push channel holds no notification");
            }
            // Takes the last count entries. With 5 delivered and --delivered 2, first is 3, so
            // entries 3 and 4 are added; a count above the size takes them all.
            const std::size_t first = delivered.size() > count ? delivered.size() - count : 0;
            for (std::size_t at = first; at < delivered.size(); ++at) {
                payloads.push_back(payloadOf(delivered[at].payload));
            }
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown argument " + argument);
        } else {
            auto parsed = payloadOf(platform::plugin::readHostInput(argument));
            // A top-level list is spread into separate payloads, but an element that is itself a
            // list stays one payload.
            if (parsed.is_array()) {
                for (auto& element : parsed) {
                    payloads.push_back(std::move(element));
                }
            } else {
                payloads.push_back(std::move(parsed));
            }
        }
    }
    if (payloads.empty()) {
        throw UsageError("give at least one payload");
    }
    std::filesystem::create_directories(common.outputDirectory);
    const auto png = (std::filesystem::path(common.outputDirectory) / "notification.png").string();
    const auto dump =
        (std::filesystem::path(common.outputDirectory) / "notification.json").string();
    const json request{{"notifications", payloads},
                       {"size", {{"width", width}, {"height", height}}},
                       {"output", {{"png", png}, {"json", dump}}}};
    auto reply = platform::plugin::callPluginJson("Morrowtide", "didReceive", request, common);
    if (!reply) {
        return platform::plugin::kHostExitExtensionFailed;
    }
    int delivered = 0;
    int annotations = 0;
    std::string event;
    // value throws when a member has another type, and get<std::string> throws when event is
    // neither null nor a string. Either case is reported and ends with the extension-failure code.
    try {
        delivered = reply->value("delivered", 0);
        annotations = reply->value("annotations", 0);
        const auto named = reply->value("event", json());
        event = named.is_null() ? std::string("none") : named.get<std::string>();
    } catch (const json::exception& error) {
        std::cerr << "Morrowtide (didReceive) replied in another shape: " << error.what() << "\n";
        return platform::plugin::kHostExitExtensionFailed;
    }
    std::cout << "delivered: " << delivered << "\n";
    std::cout << "event: " << event << "\n";
    std::cout << "annotations: " << annotations << "\n";
    // visibleMapRect is optional and printed as compact JSON only when present.
    if (reply->contains("visibleMapRect")) {
        std::cout << "visible map rect: " << (*reply)["visibleMapRect"].dump() << "\n";
    }
    std::cout << "view: " << png << " " << dump << "\n";
    return 0;
}

}  // namespace

// When the build defines RIRI_APP_RESOURCES, it becomes the default resource folder, which
// RIRIDODORI_RESOURCES can replace, as the usage text says.
int main(int argc, char** argv) {
#ifdef RIRI_APP_RESOURCES
    // The content view draws its map from the application's base map.
    platform::plugin::useResourceFolderUnlessSet(RIRI_APP_RESOURCES);
#endif
    return platform::plugin::runHostMain(argc, argv, "riri-notification-host", kUsage, run);
}
