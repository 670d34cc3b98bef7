// riri-intents-host: runs an intent through Quendor (resolve, confirm, handle), prints the
// response code and the names to be spoken, then lets QuendorUI draw its snippet to PNG and
// JSON. With --country-options, --default-country or --resolve-country it asks NationQuery
// what the widget's configuration screen would. Each call runs in a child process.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "platform/core/bounded_json.hpp"
#include "platform/intents/interaction_donations.hpp"
#include "platform/plugin/host_arguments.hpp"
#include "platform/plugin/host_support.hpp"

namespace {

using nlohmann::json;
using platform::plugin::HostArguments;
using platform::plugin::kHostExitExtensionFailed;

// Printed by --help and handed to runHostMain with the host's name.
const char* kUsage =
    "usage: riri-intents-host [options] --intent JSON | --intent-file FILE | --donated [N]\n"
    "       riri-intents-host --list-donations\n"
    "       riri-intents-host [options] --country-options | --default-country |\n"
    "                         --resolve-country [COUNTRY-JSON]\n"
    "An intent is {\"class\": \"RecentEventsInNationQuery\", \"parameters\": {\"territoryCode\":\n"
    "\"IT\", \"countryLocalizedName\": \"Italy\"}} (or RecentEventsNearCityIntent with\n"
    "\"cityLocalizedName\"). --donated runs the N-th newest shortcut that the application\n"
    "donated (1, the newest, by default). The snippet is written to OUT/snippet.png and "
    "OUT/snippet.json.\n"
    "options: --plugins DIR (the plug-ins' folder), --out DIR (default .), --timeout SECONDS\n"
    "         (default 60), --no-snippet, --snippet-width POINTS (default 320)\n";

// Filled only by parseArguments. Once it returns, exactly one of intent and nationStep is set, and
// main relies on that to pick the run.
struct Options {
    platform::plugin::HostCommonOptions common;
    bool snippet = true;
    double snippetWidth = 320;
    std::optional<json> intent;
    std::optional<std::string> nationStep;  // "options", "default", "resolve"
    json country;                           // the country to resolve (null: none)
};

using UsageError = platform::plugin::HostUsageError;

// Every JSON the user gives, inline or from a file, goes through the bounded reader. A rejection
// becomes a usage error that names the source and carries the reader's message.
json parseJson(const std::string& text, const char* what) {
    std::string error;
    auto parsed = platform::core::parseBoundedJson(text, &error);
    if (!parsed) {
        throw UsageError(std::string(what) + " is not usable JSON: " + error);
    }
    return std::move(*parsed);
}

// Reads the arguments once, in order. A later intent option replaces an earlier one, and a later
// country request replaces the step, so the last of each wins.
Options parseArguments(HostArguments& arguments) {
    Options options;
    while (arguments.next()) {
        const std::string argument = arguments.current();
        auto value = [&]() { return arguments.value(); };
        // Options shared by every host are taken first, so they never reach the checks below.
        if (arguments.takeCommon(options.common)) {
            continue;
        } else if (argument == "--no-snippet") {
            options.snippet = false;
        } else if (argument == "--snippet-width") {
            options.snippetWidth = arguments.doubleValue();
        } else if (argument == "--intent") {
            options.intent = parseJson(value(), "the intent");
        } else if (argument == "--intent-file") {
            options.intent = parseJson(platform::plugin::readHostInput(value()), "the intent file");
        } else if (argument == "--donated") {
            // Ranks count from 1 for the newest. Rank 0 is turned away here so the unsigned rank -
            // 1 cannot wrap, and --donated 0 ends as a usage error.
            std::size_t rank = 1;
            if (auto given = arguments.optionalValue()) {
                rank = std::stoul(*given);
            }
            auto donated = rank == 0
                               ? std::nullopt
                               : platform::intents::InteractionDonations::donatedIntent(rank - 1);
            if (!donated) {
                throw UsageError("the application donated no shortcut " + std::to_string(rank));
            }
            options.intent = *donated;
        } else if (argument == "--list-donations") {
            std::size_t rank = 0;
            // Each donation prints as its running number, a tab and its compact JSON.
            for (const auto& donated : platform::intents::InteractionDonations::donatedIntents()) {
                std::cout << ++rank << "\t" << donated.dump() << "\n";
            }
            // Exits at once, so arguments after --list-donations are never read and the
            // intent-or-country check never runs.
            std::exit(0);
        } else if (argument == "--country-options") {
            options.nationStep = "options";
        } else if (argument == "--default-country") {
            options.nationStep = "default";
        } else if (argument == "--resolve-country") {
            options.nationStep = "resolve";
            // Without a value the country stays null, and the request then carries no country.
            if (auto given = arguments.optionalValue()) {
                options.country = parseJson(*given, "the country");
            }
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            throw UsageError("unknown argument " + argument);
        }
    }
    // Rejects both cases: an intent together with a country request, and neither of them.
    if (options.intent.has_value() == options.nationStep.has_value()) {
        throw UsageError("give either an intent or one of the country requests");
    }
    return options;
}

/// One call of a plug-in; a failure is reported and ends the host.
class ExtensionCaller {
  public:
    // Keeps a reference, so the Options must outlive the caller. Both runs create the caller on
    // their stack from options that last through the call.
    explicit ExtensionCaller(const Options& options) : options_(options) {}

    std::optional<json> call(const std::string& plugin, const std::string& operation,
                             const json& request) const {
        // An empty result means the call failed, and both runs then return
        // kHostExitExtensionFailed.
        return platform::plugin::callPluginJson(plugin, operation, request, options_.common);
    }

  private:
    const Options& options_;
};

/// The member `key` of an object of a plug-in's reply when it is of the kind of `fallback`,
/// else `fallback`: a reply of another shape reads as empty rather than ending the host.
template <class T>
T replyValue(const json& object, const char* key, T fallback) {
    // A non-object such as null or an array gives the fallback, because nlohmann's value throws on
    // those.
    if (!object.is_object()) {
        return fallback;
    }
    try {
        // value returns the fallback for a missing key but throws when the member cannot convert
        // to T, and the catch turns that into the fallback. For example, a "code" of "1" reads as
        // 0.
        return object.value(key, fallback);
    } catch (const json::exception&) {
        return fallback;
    }
}

/// The elements of an array member of a reply; none when it is not an array.
json replyArray(const json& object, const char* key) {
    // With a json fallback, value never throws on type, so a member that is present but not an
    // array comes back as is and is replaced here.
    auto value = replyValue(object, key, json::array());
    return value.is_array() ? value : json::array();
}

// Each parameter adds a space, its name, '=' and its compact JSON, so {"city": "Rome"} gives '
// city="Rome"'. No parameters give an empty string.
std::string namesOf(const json& response) {
    std::string names;
    const json parameters = replyValue(response, "parameters", json::object());
    for (const auto& [name, value] : parameters.items()) {
        names += " " + name + "=" + value.dump();
    }
    return names;
}

int runIntent(const Options& options) {
    const ExtensionCaller caller(options);
    // The same request goes to resolve, confirm and handle, and no step's reply feeds the next.
    const json request{{"intent", *options.intent}};

    auto resolved = caller.call("Quendor", "resolve", request);
    if (!resolved) {
        return kHostExitExtensionFailed;
    }
    std::cout << "resolve: " << replyValue(*resolved, "resolutions", json::object()).dump() << "\n";

    auto confirmed = caller.call("Quendor", "confirm", request);
    if (!confirmed) {
        return kHostExitExtensionFailed;
    }
    const json confirmation = replyValue(*confirmed, "response", json::object());
    std::cout << "confirm: " << replyValue(confirmation, "code", 0) << " "
              << replyValue(confirmation, "codeName", std::string()) << "\n";
    // Only code 1 goes on to handle. Any other code, including a missing or non-numeric one read
    // as 0, ends the run with status 0, not as a failure.
    if (replyValue(confirmation, "code", 0) != 1) {
        return 0;  // not ready: the assistant stops here
    }

    auto handled = caller.call("Quendor", "handle", request);
    if (!handled) {
        return kHostExitExtensionFailed;
    }
    const json response = replyValue(*handled, "response", json::object());
    std::cout << "handle: " << replyValue(response, "code", 0) << " "
              << replyValue(response, "codeName", std::string()) << namesOf(response) << "\n";

    // Only RecentEventsInNationQuery intents get a snippet, so a near-city intent stops after
    // handle.
    if (!options.snippet || options.intent->value("class", "") != "RecentEventsInNationQuery") {
        return 0;
    }
    std::filesystem::create_directories(options.common.outputDirectory);
    const auto png =
        (std::filesystem::path(options.common.outputDirectory) / "snippet.png").string();
    const auto dump =
        (std::filesystem::path(options.common.outputDirectory) / "snippet.json").string();
    // Qualifies each parameter name with the intent's class; for example, territoryCode becomes
    // RecentEventsInNationQuery.territoryCode. The values are not listed, since the whole intent
    // goes along too.
    json parameters = json::array();
    const json given = options.intent->value("parameters", json::object());
    for (const auto& [name, value] : given.items()) {
        (void)value;
        parameters.push_back(options.intent->value("class", "") + "." + name);
    }
    // The width comes from --snippet-width. The height of 1000 is a fixed bound sent as part of
    // the maximum size.
    const json configure{{"intent", *options.intent},
                         {"response", response},
                         {"parameters", parameters},
                         {"maximumSize", {{"width", options.snippetWidth}, {"height", 1000}}},
                         {"output", {{"png", png}, {"json", dump}}}};
    auto configured = caller.call("QuendorUI", "configure", configure);
    if (!configured) {
        return kHostExitExtensionFailed;
    }
    // A reply without success true means nothing is shown, and the host still exits 0.
    if (!replyValue(*configured, "success", false)) {
        std::cout << "snippet: nothing shown\n";
        return 0;
    }
    const json size = replyValue(*configured, "size", json::object());
    std::cout << "snippet: " << replyValue(size, "width", 0.0) << "x"
              << replyValue(size, "height", 0.0) << " " << png << " " << dump << "\n";
    return 0;
}

// Sends one NationQuery operation named after the step (options, default or resolve) and prints
// the results as tab-separated fields.
int runNationQuery(const Options& options) {
    const ExtensionCaller caller(options);
    json parameters = json::object();
    // When no country was given, the parameters stay an empty object.
    if (!options.country.is_null()) {
        parameters["country"] = options.country;
    }
    const json request{{"intent", {{"class", "SelectNationQuery"}, {"parameters", parameters}}}};
    auto reply = caller.call("NationQuery", *options.nationStep, request);
    if (!reply) {
        return kHostExitExtensionFailed;
    }
    auto line = [](const json& country) {
        return replyValue(country, "identifier", std::string()) + "\t" +
               replyValue(country, "displayString", std::string());
    };
    // Flattens every section's items into identifier-and-display-string lines. A section or item
    // of another shape prints empty fields or nothing.
    if (*options.nationStep == "options") {
        for (const auto& section : replyArray(*reply, "sections")) {
            for (const auto& item : replyArray(section, "items")) {
                std::cout << line(item) << "\n";
            }
        }
    } else if (*options.nationStep == "default") {
        const json country = replyValue(*reply, "country", json());
        // A missing or null country prints "none".
        std::cout << (country.is_null() ? std::string("none") : line(country)) << "\n";
    } else {
        // Prints the resolution kind, then each resolved object on the same line after a tab.
        const json resolution = replyValue(replyValue(*reply, "resolutions", json::object()),
                                           "country", json::object());
        std::cout << replyValue(resolution, "kind", std::string());
        for (const auto& object : replyArray(resolution, "objects")) {
            std::cout << "\t" << line(object);
        }
        std::cout << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::plugin::runHostMain(
        argc, argv, "riri-intents-host", kUsage, [](HostArguments& arguments) {
            const Options options = parseArguments(arguments);
            // parseArguments guarantees exactly one of intent and nationStep is set, so an absent
            // intent means a country request.
            return options.intent ? runIntent(options) : runNationQuery(options);
        });
}
