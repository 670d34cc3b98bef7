// riri-widget-host: plays the home screen for the widget Lumenfold. It asks NationQuery for
// the configuration's countries and default, keeps the chosen configuration, asks Lumenfold
// for placeholders, snapshots and timelines per family and size, writes each entry as PNG
// and JSON, reloads under the timeline's policy with a minimum interval, and hands a tap's
// link to the application. The calls run in child processes: those of a render in one child
// that keeps Lumenfold loaded from the widget's description to its last timeline, and waits
// for the next render warm. The description is kept between runs until the plug-in changes.
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/widget/widget_description_cache.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/paths.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/plugin/host_arguments.hpp"
#include "platform/plugin/host_output.hpp"
#include "platform/plugin/host_support.hpp"
#include "platform/plugin/plugin_process.hpp"
#include "platform/widgetkit/home_screen_state.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace {

using nlohmann::json;
using platform::plugin::HostArguments;
using platform::plugin::HostUsageError;
using platform::plugin::kHostExitExtensionFailed;
using platform::plugin::PluginWorker;
using platform::plugin::printError;
using platform::plugin::printOut;
using platform::widgetkit::HomeScreenState;
using platform::widgetkit::WidgetFamily;

// kWidget also names the description cache file under the caches directory, as
// Lumenfold-description.json.
constexpr const char* kWidget = "Lumenfold";
constexpr const char* kConfigurationExtension = "NationQuery";

// Printed by --help and passed to runHostMain together with run.
const char* kUsage =
    "usage: riri-widget-host [options] [--mode timeline|snapshot|preview|placeholder]\n"
    "       riri-widget-host [options] --reload [--force]\n"
    "       riri-widget-host --configure COUNTRY | --configure-default | --countries\n"
    "       riri-widget-host --tap FAMILY [--print-link]\n"
    "Runs the widget for its configured country (the configuration's default until one is\n"
    "chosen) and writes OUT/medium.png, OUT/medium.json, OUT/large.png and OUT/large.json.\n"
    "--reload asks again only the families whose timeline policy and minimum interval allow it\n"
    "(--force: all). --configure keeps a country that the configuration offers (ISO code);\n"
    "--tap hands the link of the family's last entry to the application's inbox.\n"
    "options: --plugins DIR, --out DIR (default .), --timeout SECONDS (120), --family\n"
    "         medium|large|all (all), --size FAMILY=WxH (points), --scale N (2), --style\n"
    "         light|dark (dark), --min-interval SECONDS (900), --state DIR (<data>/HomeScreen),\n"
    "         --keep-alive SECONDS (1800: how long the widget's process waits, warm, for the\n"
    "         next render; 0 ends it with the run)\n"
    "Settings: RIRIDODORI_RESOURCES (resource folder; default: the application's).\n";

// render and reload both go through render(). reload differs only in skipping families that are
// not due, unless --force is given.
enum class Command { render, reload, configure, configureDefault, countries, tap };

// Each option seen again overwrites its earlier value. Of several command flags, the last one
// decides the command.
struct Options {
    platform::plugin::HostCommonOptions common;
    Command command = Command::render;
    std::string mode = "timeline";
    // Both families unless --family or --tap narrows the list.
    std::vector<WidgetFamily> families{WidgetFamily::systemMedium, WidgetFamily::systemLarge};
    // Holds only the families given with --size. The others use defaultDisplaySize in runFamily.
    std::map<WidgetFamily, platform::graphics::Size> sizes;
    double scale = 2;
    std::string style = "dark";
    double minimumInterval = 900;
    // Longer than the minimum interval, so that a reload finds the widget's process warm.
    int keepAliveSeconds = 1800;
    bool force = false;
    bool printLinkOnly = false;
    // Unset unless --state is given, and passed as it is to HomeScreenState::load.
    std::optional<std::string> stateFolder;
    // Set only by --configure, and compared with the identifier of each item NationQuery offers.
    std::string country;
};

// A name that widgetFamilyFromName does not know becomes a usage error.
WidgetFamily familyOf(const std::string& name) {
    auto family = platform::widgetkit::widgetFamilyFromName(name);
    if (!family) {
        throw HostUsageError("unknown widget family \"" + name + "\"");
    }
    return *family;
}

// For "medium=360x170", equals is 6 and the first 'x' after it is at 10, so the width text is
// "360" and the height text "170". The search for 'x' starts at '=', so an x in the family part
// does not split it.
std::pair<WidgetFamily, platform::graphics::Size> sizeOf(const std::string& text) {
    const auto equals = text.find('=');
    const auto cross = text.find('x', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || cross == std::string::npos) {
        throw HostUsageError("--size takes FAMILY=WxH, not \"" + text + "\"");
    }
    // A text that stod cannot read throws and is caught here. It then ends in the same usage error
    // as a size out of range, and NaN fails the range test too.
    try {
        const double width = std::stod(text.substr(equals + 1, cross - equals - 1));
        const double height = std::stod(text.substr(cross + 1));
        if (width > 0 && height > 0 && width <= 4096 && height <= 4096) {
            return {familyOf(text.substr(0, equals)), {width, height}};
        }
    } catch (const std::exception&) {
    }
    throw HostUsageError("--size takes FAMILY=WxH with sizes in (0, 4096], not \"" + text + "\"");
}

// Each argument is first offered to takeCommon, which handles the options shared by the hosts.
// Only what it does not take is matched here.
Options parseArguments(HostArguments& arguments) {
    Options options;
    // Longer than a request's 60 s without a byte, so a feed that never answers still ends in
    // the widget's error entry rather than in a killed call.
    options.common.timeoutSeconds = 120;
    while (arguments.next()) {
        const std::string argument = arguments.current();
        if (arguments.takeCommon(options.common)) {
            continue;
        }
        if (argument == "--mode") {
            options.mode = arguments.value();
            if (options.mode != "timeline" && options.mode != "snapshot" &&
                options.mode != "preview" && options.mode != "placeholder") {
                throw HostUsageError("unknown mode \"" + options.mode + "\"");
            }
        } else if (argument == "--family") {
            const std::string name = arguments.value();
            // "all" restores both families; any other name must be a known family.
            options.families = name == "all" ? std::vector<WidgetFamily>{WidgetFamily::systemMedium,
                                                                         WidgetFamily::systemLarge}
                                             : std::vector<WidgetFamily>{familyOf(name)};
        } else if (argument == "--size") {
            // One read of the value: the two halves of a pair may be evaluated in any order.
            const auto [family, size] = sizeOf(arguments.value());
            // A second --size for the same family replaces the first.
            options.sizes.insert_or_assign(family, size);
        } else if (argument == "--scale") {
            options.scale = arguments.doubleValue();
        } else if (argument == "--style") {
            options.style = arguments.value();
            if (options.style != "light" && options.style != "dark") {
                throw HostUsageError("--style takes light or dark");
            }
        } else if (argument == "--min-interval") {
            options.minimumInterval = arguments.doubleValue();
        } else if (argument == "--keep-alive") {
            // 0 is accepted; only negative values are refused.
            options.keepAliveSeconds = arguments.intValue();
            if (options.keepAliveSeconds < 0) {
                throw HostUsageError("--keep-alive takes seconds, 0 or more");
            }
        } else if (argument == "--state") {
            options.stateFolder = arguments.value();
        } else if (argument == "--reload") {
            options.command = Command::reload;
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument == "--configure") {
            options.command = Command::configure;
            options.country = arguments.value();
        } else if (argument == "--configure-default") {
            options.command = Command::configureDefault;
        } else if (argument == "--countries") {
            options.command = Command::countries;
        } else if (argument == "--tap") {
            options.command = Command::tap;
            // A tap acts on one family, so the list is replaced by the family named.
            options.families = {familyOf(arguments.value())};
        } else if (argument == "--print-link") {
            options.printLinkOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            printOut(kUsage);
            // Help ends the process at once with status 0, before any later argument is read.
            std::exit(0);
        } else {
            throw HostUsageError("unknown argument " + argument);
        }
    }
    return options;
}

// The result is also the output file name passed to the widget. Any family other than large and
// medium maps to "small".
std::string shortName(WidgetFamily family) {
    return family == WidgetFamily::systemLarge    ? "large"
           : family == WidgetFamily::systemMedium ? "medium"
                                                  : "small";
}

// Builds the intent that both plug-ins take. A null country gives empty parameters, which is the
// form used when asking for the default and for the options.
json selectNationQuery(const json& country) {
    json parameters = json::object();
    if (!country.is_null()) {
        parameters["country"] = country;
    }
    return {{"class", "SelectNationQuery"}, {"parameters", parameters}};
}

/// The configuration's default country, as NationQuery names it.
std::optional<json> defaultCountry(const Options& options) {
    auto reply =
        platform::plugin::callPluginJson(kConfigurationExtension, "default",
                                         {{"intent", selectNationQuery(nullptr)}}, options.common);
    if (!reply) {
        return std::nullopt;
    }
    // A reply without a country gives JSON null, and configurationOf then turns that into an
    // intent with no country.
    return reply->value("country", json());
}

/// The intent the widget runs with: the chosen one, else one with the default country.
std::optional<json> configurationOf(const Options& options, const HomeScreenState& state) {
    // A configuration chosen earlier wins. Only without one is NationQuery asked for its default,
    // on every such run.
    if (state.configuration()) {
        return *state.configuration();
    }
    auto country = defaultCountry(options);
    if (!country) {
        return std::nullopt;
    }
    return selectNationQuery(*country);
}

int listCountries(const Options& options) {
    auto reply =
        platform::plugin::callPluginJson(kConfigurationExtension, "options",
                                         {{"intent", selectNationQuery(nullptr)}}, options.common);
    if (!reply) {
        return kHostExitExtensionFailed;
    }
    // Each item prints as identifier, tab, display string, with missing fields printed empty. A
    // reply without sections prints nothing.
    for (const auto& section : (*reply)["sections"]) {
        for (const auto& item : section["items"]) {
            printOut(item.value("identifier", "") + "\t" + item.value("displayString", "") + "\n");
        }
    }
    return 0;
}

int configure(const Options& options, HomeScreenState& state) {
    std::optional<json> chosen;
    // --configure-default takes NationQuery's default as the choice; --configure looks the given
    // code up among the offered items.
    if (options.command == Command::configureDefault) {
        chosen = defaultCountry(options);
        if (!chosen) {
            return kHostExitExtensionFailed;
        }
    } else {
        auto reply = platform::plugin::callPluginJson(kConfigurationExtension, "options",
                                                      {{"intent", selectNationQuery(nullptr)}},
                                                      options.common);
        if (!reply) {
            return kHostExitExtensionFailed;
        }
        for (const auto& section : (*reply)["sections"]) {
            for (const auto& item : section["items"]) {
                // There is no break, so when several items share the identifier the last one is
                // chosen.
                if (item.value("identifier", "") == options.country) {
                    chosen = item;
                }
            }
        }
        if (!chosen) {
            throw HostUsageError("the configuration offers no country \"" + options.country +
                                 "\" (see --countries)");
        }
    }
    // The choice is confirmed through resolve. What is kept is the first resolved object, not the
    // offered item itself.
    auto resolved =
        platform::plugin::callPluginJson(kConfigurationExtension, "resolve",
                                         {{"intent", selectNationQuery(*chosen)}}, options.common);
    if (!resolved) {
        return kHostExitExtensionFailed;
    }
    const auto resolution = (*resolved)["resolutions"].value("country", json::object());
    // Anything but kind "success" with at least one object counts as a refusal.
    if (resolution.value("kind", "") != "success" || resolution["objects"].empty()) {
        printError("riri-widget-host: the configuration did not accept " +
                   chosen->value("identifier", "") + "\n");
        return kHostExitExtensionFailed;
    }
    // A failed write is reported and fails the command, even though the choice was accepted.
    state.setConfiguration(selectNationQuery(resolution["objects"][0]));
    if (!state.save()) {
        printError("riri-widget-host: could not write " + state.path() + "\n");
        return kHostExitExtensionFailed;
    }
    printOut("configured: " + chosen->value("identifier", "") + "\t" +
             chosen->value("displayString", "") + "\n");
    return 0;
}

/// Asks the widget for one family's entries and records the timeline.
bool runFamily(const Options& options, HomeScreenState& state, PluginWorker& widget,
               const json& intent, WidgetFamily family) {
    // A --size given for the family wins over its default display size.
    const auto size = options.sizes.contains(family)
                          ? options.sizes.at(family)
                          : platform::widgetkit::defaultDisplaySize(family);
    // "preview" is sent as a snapshot with isPreview set to true. Every other mode names its
    // operation directly.
    const std::string operation = options.mode == "preview" ? "snapshot" : options.mode;
    const json request{
        {"family", platform::widgetkit::widgetFamilyName(family)},
        {"displaySize", {{"width", size.width}, {"height", size.height}}},
        {"isPreview", options.mode == "preview"},
        {"intent", intent},
        {"scale", options.scale},
        {"style", options.style},
        {"output", {{"directory", options.common.outputDirectory}, {"name", shortName(family)}}}};
    // The widget writes the entries' files into the output directory under the family's short
    // name, and its reply lists them.
    auto reply = platform::plugin::callWorkerJson(widget, kWidget, operation, request);
    if (!reply) {
        return false;
    }
    // A reply without entries prints nothing and, for a timeline, records nothing.
    const auto entries = reply->value("entries", json::array());
    for (const auto& entry : entries) {
        printOut(shortName(family) + ": " + entry.value("png", "") + " " + entry.value("json", "") +
                 " link " + (entry["url"].is_string() ? entry["url"].get<std::string>() : "none") +
                 " entry " + entry.value("entry", json::object()).dump() + "\n");
    }
    // Only a timeline with entries is recorded. Snapshots, placeholders and an empty timeline
    // leave the family's record as it was and still count as success.
    if (operation != "timeline" || entries.empty()) {
        return true;
    }
    HomeScreenState::FamilyRecord record;
    // The reload time is taken after the reply, and nextReload later weighs it against the policy
    // and the minimum interval.
    record.lastReload = platform::core::now();
    const auto policy = reply->value("policy", json::object());
    // A missing or unknown policy kind falls back to atEnd.
    record.policy.kind = platform::widgetkit::reloadPolicyKindFromName(policy.value("kind", ""))
                             .value_or(platform::widgetkit::TimelineReloadPolicy::Kind::atEnd);
    if (policy.contains("date") && policy["date"].is_number()) {
        record.policy.date = platform::core::Date{policy["date"].get<double>()};
    }
    // The last entry decides the recorded date, link and picture, and --tap later hands this link
    // on.
    const auto& last = entries.back();
    if (last.contains("date") && last["date"].is_number()) {
        record.lastEntryDate = platform::core::Date{last["date"].get<double>()};
    }
    if (last["url"].is_string()) {
        record.url = last["url"].get<std::string>();
    }
    record.png = last.value("png", "");
    // Replaces the family's earlier record. It reaches the file only when renderWith saves the
    // state.
    state.setRecord(family, record);
    printOut(shortName(family) + ": reload policy " +
             platform::widgetkit::reloadPolicyName(record.policy.kind) + "\n");
    return true;
}

/// Refuses a family that the widget does not declare.
bool checkFamilies(const Options& options, PluginWorker& widget) {
    // The cache is tied to the plug-in file that pluginPath finds, so replacing that file forces a
    // new describe.
    const WidgetDescriptionCache cache(
        platform::core::cachesDirectory() + "/HomeScreen/" + kWidget + "-description.json",
        platform::plugin::pluginPath(kWidget, options.common.pluginDirectory));
    auto description = cache.load();
    if (!description) {
        // The widget is asked to describe itself only on a cache miss, and its reply is kept for
        // the next run.
        description = platform::plugin::callWorkerJson(widget, kWidget, "describe", json::object());
        if (!description) {
            return false;
        }
        cache.save(*description);
    }
    const auto supported = description->value("supportedFamilies", json::array());
    for (const auto family : options.families) {
        const std::string name(platform::widgetkit::widgetFamilyName(family));
        // A family missing from supportedFamilies is a usage error, thrown before any family is
        // rendered.
        if (std::find(supported.begin(), supported.end(), name) == supported.end()) {
            throw HostUsageError(std::string(kWidget) + " does not offer " + name);
        }
    }
    return true;
}

int renderWith(const Options& options, HomeScreenState& state, PluginWorker& widget) {
    // Families are checked and the intent found before any render. If either fails, the run ends
    // without asking for any family.
    if (!checkFamilies(options, widget)) {
        return kHostExitExtensionFailed;
    }
    auto intent = configurationOf(options, state);
    if (!intent) {
        return kHostExitExtensionFailed;
    }
    // One instant serves every family, so each is judged against the same now.
    const auto now = platform::core::now();
    bool failed = false;
    for (const auto family : options.families) {
        if (options.command == Command::reload && !options.force) {
            // A family is not due when the policy gives no next reload (never) or when that time
            // is still ahead. A time equal to now counts as due.
            const auto next = state.nextReload(family, now, options.minimumInterval);
            if (!next || next->secondsSince1970 > now.secondsSince1970) {
                // The wait is printed in whole seconds, with the cast dropping the fraction.
                printOut(
                    shortName(family) + ": not due" +
                    (next ? " (in " +
                                std::to_string(static_cast<long long>(next->secondsSince(now))) +
                                " s)"
                          : std::string(" (policy never)")) +
                    "\n");
                continue;
            }
        }
        // runFamily is called before failed is read, so a failed family does not stop the next
        // one, and failed stays true once set.
        failed = !runFamily(options, state, widget, *intent, family) || failed;
    }
    // The state is saved even after a failure, which keeps the records of the families that
    // succeeded. A failed write is reported but leaves the status unchanged.
    if (!state.save()) {
        printError("riri-widget-host: could not write " + state.path() + "\n");
    }
    return failed ? kHostExitExtensionFailed : 0;
}

int render(const Options& options, HomeScreenState& state) {
    // The common call options are extended with the keep-alive, so the worker may outlive this run
    // and serve the next render warm.
    auto callOptions = platform::plugin::callOptions(options.common);
    callOptions.keepAliveSeconds = options.keepAliveSeconds;
    PluginWorker widget(platform::plugin::pluginPath(kWidget, options.common.pluginDirectory),
                        callOptions);
    const int status = renderWith(options, state, widget);
    // A widget that answered with what the home screen cannot use is not kept for the next
    // render.
    if (status != 0) {
        // A failed render ends the worker, so the next render starts a fresh process.
        widget.endProcess();
    }
    return status;
}

int tap(const Options& options, const HomeScreenState& state) {
    // --tap leaves one family, but a later --family can replace the list; then the first family in
    // it is used.
    const WidgetFamily family = options.families.front();
    const auto record = state.record(family);
    if (!record) {
        throw HostUsageError("the " + shortName(family) + " widget has shown nothing yet");
    }
    // A record without a link is not an error and returns status 0.
    if (!record->url) {
        printOut("tap: no link; the application opens as it is\n");
        return 0;
    }
    printOut("tap: " + *record->url + "\n");
    // --print-link stops after printing and hands nothing to the application.
    if (options.printLinkOnly) {
        return 0;
    }
    const platform::notify::LocalPushChannel channel;
    // post is reached only when prepare succeeds. Either failing is reported with the channel's
    // folder.
    if (!channel.prepare() || !channel.post(json{{"link", *record->url}}.dump())) {
        printError("riri-widget-host: could not hand the link to " + channel.folder() + "\n");
        return kHostExitExtensionFailed;
    }
    printOut("handed to the application: " + channel.folder() + "\n");
    return 0;
}

int run(HostArguments& arguments) {
    const Options options = parseArguments(arguments);
    // The state is loaded for every command, including --countries, which does not use it.
    HomeScreenState state =
        HomeScreenState::load("org.orvandi.Riridodori.SelectNationQuery", options.stateFolder);
    switch (options.command) {
        case Command::countries:
            return listCountries(options);
        case Command::configure:
        case Command::configureDefault:
            return configure(options, state);
        case Command::tap:
            return tap(options, state);
        case Command::render:
        case Command::reload:
            return render(options, state);
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // One thread so far: the file mode mask can be read by setting it and back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask was restored right after being read, so the process keeps it unchanged while
    // PluginProcess is given the same value.
    platform::plugin::PluginProcess::useFileModeMask(mask);
#ifdef RIRI_APP_RESOURCES
    // The widget ships in the application's resource folder.
    platform::plugin::useResourceFolderUnlessSet(RIRI_APP_RESOURCES);
#endif
#ifdef RIRI_STATIC_HOST
    // Linked statically, this host cannot load a plug-in: its worker beside it does.
    std::error_code error;
    // The worker is looked for in the folder of this executable, found through /proc/self/exe. If
    // that link cannot be read, error is set, the path comes back empty and only the bare worker
    // name remains.
    platform::plugin::PluginProcess::useWorkerExecutable(
        (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() /
         "riri-plugin-worker")
            .string());
#endif
    // runHostMain is given run and the usage text, and its result becomes the process's exit
    // status.
    return platform::plugin::runHostMain(argc, argv, "riri-widget-host", kUsage, run);
}
