// riridodori: runs the application. Without a display (or with --headless) it plays a script
// of steps and writes screenshots; see --help.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_delegate.hpp"
#include "hosts/riridodori/application_run.hpp"
#include "hosts/riridodori/running_instance.hpp"
#include "hosts/riridodori/screens.hpp"
#include "hosts/riridodori/script.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/ui/application_lifecycle.hpp"

namespace {

void printUsage(std::ostream& out) {
    out << "usage: riridodori [--headless] [--idiom phone|pad] [--orientation portrait|landscape]\n"
           "                  [--out DIR] [--quick-action TYPE]\n"
           "                  [--script FILE | --steps 'STEP; STEP; ...'] [--exit-after-steps]\n"
           "\n"
           "--quick-action TYPE launches the application for a quick action of its desktop\n"
           "entry (OpenMap: the map; OpenCountryTimeline: the events of the device's country);\n"
           "when the application already runs in a window or headless, the action goes to it\n"
           "through its inbox instead and this process ends (headless runs always launch).\n"
           "\n"
           "Runs the application against the backend of RIRIDODORI_CDN_HOST (default the local\n"
           "backend stand-in at 127.0.0.1:8642). In a window it stays open until closed (after\n"
           "the steps too, unless --exit-after-steps). Headless, it refreshes the stores, prints\n"
           "what the world store holds, plays the steps (default: 'shot root') and exits; a step\n"
           "that reaches nothing makes the exit status 1:\n"
           "  tap LABEL      touch whatever on show has this title, text or accessibility label\n"
           "  tab N|TITLE    touch a tab, by index or title\n"
           "  click X Y      touch a point of the window (points)\n"
           "  drag X Y X2 Y2 drag a finger from one point to another\n"
           "  longpress X Y  hold a finger on a point (a right click in the window)\n"
           "  wheel X Y N    turn the wheel N notches at a point (N > 0 scrolls down)\n"
           "  type TEXT      type into the field being edited\n"
           "  key NAME       press Return, Escape, Backspace, Tab, Up, Down, Left, Right,\n"
           "                 PageUp or PageDown\n"
           "  wait SECONDS   let the application's clock run\n"
           "  shot NAME      write NAME.png and NAME.json into the output folder\n"
           "  link URL       open a link of the application\n"
           "  rotate left|right  turn the device a quarter (Ctrl+Left, Ctrl+Right in the window)\n"
           "  quickaction TYPE  choose a quick action of the desktop entry while running\n"
           "Settings: RIRIDODORI_RESOURCES (resource folder; default: resources/ beside the\n"
           "executable), RIRIDODORI_POSITION (device position 'lat,lon[,accuracy]'),\n"
           "RIRIDODORI_HOME (moves every per-user folder).\n";
}

/// The resource folder beside the executable, unless the setting names one.
void locateResources(const char* argv0) {
    // A non-empty setting is left as it is; an empty value counts as unset.
    const char* configured = std::getenv("RIRIDODORI_RESOURCES");
    if (configured != nullptr && *configured != '\0') {
        return;
    }
    std::error_code error;
    // /proc/self/exe gives the executable's real path on Linux; when it cannot be read, argv[0]
    // made absolute against the current directory is used instead.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        executable = std::filesystem::absolute(argv0, error);
    }
    const auto folder = executable.parent_path() / "resources";
    // The setting is only set to a folder that exists; otherwise a hint is printed and the run
    // goes on without it.
    if (std::filesystem::is_directory(folder, error)) {
        ::setenv("RIRIDODORI_RESOURCES", folder.c_str(), 1);
    } else {
        std::cerr << "riridodori: no resource folder at " << folder
                  << "; set RIRIDODORI_RESOURCES\n";
    }
}

/// Gives a quick action to the application that runs on the inbox, as the desktop does for
/// the running application: exit status 0 once it is in the inbox.
int handOverQuickAction(const platform::notify::LocalPushChannel& inbox, const std::string& type) {
    // The message is a JSON object with one key, e.g. {"quickAction":"OpenMap"}; a failed post
    // gives exit status 1.
    if (!inbox.post(nlohmann::json{{"quickAction", type}}.dump())) {
        std::cerr << "riridodori: cannot hand the quick action to the running application\n";
        return 1;
    }
    std::cout << "quick action handed to the running application\n";
    return 0;
}

}  // namespace

// Reads the options, then either hands a quick action to a running instance and exits, or
// configures the platform and runs the application. The exit status is 2 for bad options or a bad
// script, otherwise the run's status, or 1 when the run throws.
int main(int argc, char** argv) {
    bool headless = false;
    // The option wins over RIRIDODORI_IDIOM, either way.
    std::optional<platform::core::DeviceIdiom> idiom;
    std::string scriptText;
    std::optional<std::string> quickAction;
    riri::host::ApplicationRun::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Consumes the next argument and advances i, so the loop skips it; an option with no value
        // after it ends the process at once with status 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "riridodori: " << option << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // Options are read in order, so "--bogus --help" exits 2 before --help is reached.
        if (option == "--help" || option == "-h") {
            printUsage(std::cout);
            return 0;
        } else if (option == "--headless") {
            headless = true;
        } else if (option == "--exit-after-steps") {
            options.exitAfterSteps = true;
        } else if (option == "--idiom") {
            const std::string_view name = value();
            if (name != "pad" && name != "phone") {
                std::cerr << "riridodori: --idiom takes phone or pad\n";
                return 2;
            }
            idiom = name == "pad" ? platform::core::DeviceIdiom::tablet
                                  : platform::core::DeviceIdiom::phone;
        } else if (option == "--orientation") {
            const std::string_view orientation = value();
            if (orientation != "portrait" && orientation != "landscape") {
                std::cerr << "riridodori: --orientation takes portrait or landscape\n";
                return 2;
            }
            options.landscape = orientation == "landscape";
        } else if (option == "--quick-action") {
            quickAction = value();
            // The type must be one that AppDelegate::quickActionId recognises; the type is kept as
            // given.
            if (!riri::AppDelegate::quickActionId(*quickAction)) {
                std::cerr << "riridodori: --quick-action takes OpenMap or OpenCountryTimeline\n";
                return 2;
            }
        } else if (option == "--out") {
            options.outputFolder = value();
        } else if (option == "--steps") {
            // Every --steps and --script adds to one text, each piece ending in a newline, so
            // steps run in the order the options were given.
            scriptText += std::string(value()) + "\n";
        } else if (option == "--script") {
            const char* path = value();
            std::ifstream file(path);
            if (!file) {
                std::cerr << "riridodori: cannot read " << path << "\n";
                return 2;
            }
            std::ostringstream text;
            text << file.rdbuf();
            scriptText += text.str() + "\n";
        } else {
            std::cerr << "riridodori: unknown option " << option << "\n";
            printUsage(std::cerr);
            return 2;
        }
    }
    std::string error;
    auto steps = riri::host::parseScript(scriptText, &error);
    // A script that does not parse ends the run with status 2 before anything is started.
    if (!steps) {
        std::cerr << "riridodori: " << error << "\n";
        return 2;
    }
    options.steps = std::move(*steps);

    // Held for the whole run, so that a desktop action started meanwhile finds this one.
    platform::notify::LocalPushChannel inbox;
    // A folder that cannot be made leaves the inbox unprepared.
    platform::core::makePrivateFolder(std::filesystem::path(inbox.folder()).parent_path().string());
    // An inbox that cannot be prepared leaves no instance, so no other running application can be
    // found.
    std::optional<riri::host::RunningInstance> instance;
    if (inbox.prepare()) {
        instance.emplace(inbox.folder());
    }
    if (quickAction) {
        // The action is handed over only in a window, with the lock available and held by another
        // process. Headless, or with Claim::ours or unavailable, this process launches with the
        // action as its shortcut item. In the ours case the lock stays held until main returns.
        if (!headless && instance &&
            instance->claim() == riri::host::RunningInstance::Claim::elsewhere) {
            return handOverQuickAction(inbox, *quickAction);
        }
        options.launchOptions.shortcutItem = platform::ui::ShortcutItem{*quickAction};
    }

    // Runs before the platform settings are taken from the environment, so a resource folder set
    // here is already in place.
    locateResources(argv[0]);
    auto settings = platform::core::PlatformSettings::fromEnvironment();
    if (idiom) {
        // An explicit --idiom replaces the idiom that the environment chose.
        settings.idiom = *idiom;
    }
    platform::core::PlatformSettings::set(settings);
    platform::location::LocationManager::configureFromEnvironment();

    options.window = !headless;
    riri::host::registerApplicationScreens();
    auto lifecycle =
        std::make_shared<platform::ui::ApplicationLifecycle>(std::make_shared<riri::AppDelegate>());
    // Stays 1 when the run throws.
    int status = 1;
    try {
        // The ApplicationRun is a temporary, destroyed before the queue is drained below.
        status = riri::host::ApplicationRun(lifecycle, std::move(options)).run();
    } catch (const std::exception& failure) {
        // Whatever waited for the work that failed would wait for ever: the run ends here.
        std::cerr << "riridodori: stopped by an error: " << failure.what() << "\n";
    }
    // Overlay files still loading in the background must finish before the statics they use
    // are destroyed.
    platform::core::ConcurrentQueue::global().drain();
    return status;
}
