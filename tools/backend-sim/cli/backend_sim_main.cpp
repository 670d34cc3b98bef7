// riridodori-backend-sim: serves the backend stand-in on a loopback port until interrupted.

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/notify/local_push_channel.hpp"
#include "tools/backend-sim/backend_simulator.hpp"
#include "tools/backend-sim/builtin_data.hpp"
#include "tools/backend-sim/catalogue_source.hpp"

namespace {

// The port used when --port is absent; --port 0 instead asks start() for any free port.
constexpr std::uint16_t kDefaultPort = 8642;
// The newest catalogue event is placed this long before now, so the lists open on a fresh
// event.
constexpr double kNewestEventAge = 120.0;
// Seconds in a day. It converts --feed-days into feed windows, and the default window back into
// days for the usage text.
constexpr double kDay = 86400.0;
// The shared catalogue holds one week; a quarter of a year of it gives the event histories,
// which end three days before now, something to find.
constexpr unsigned kDefaultWeeks = 13;
// Upper bound for --feed-events.
constexpr long kMostCount = 1000000;
// Each week of the shared catalogue takes some 8 MB in memory.
constexpr long kMostWeeks = 100;
// Upper bound for --feed-days, about a hundred years.
constexpr double kMostDays = 36500.0;
// A feed slower than this is no network to try the application on.
constexpr double kMostSlowFeedSeconds = 60.0;

// The defaults are printed from the constants and from a default FeedSettings, so the text follows
// them. The feed window is shown in days by dividing it by kDay.
void printUsage(std::ostream& out) {
    out << "usage: riridodori-backend-sim [--port N] [--catalogue FILE] [--data DIR] [--now T]\n"
           "                              [--keep-times] [--weeks N] [--feed-events N]\n"
           "                              [--feed-days D] [--feed-min-magnitude M]\n"
           "                              [--quiet] [--inbox DIR]\n"
           "                              [--app-update suggest|force] [--local-pages]\n"
           "                              [--slow-feed S]\n"
           "\n"
           "Serves the feed files at http://127.0.0.1:N/ and the API at /quakeapi/v3/.\n"
           "  --port N          port to listen on (default 8642; 0 picks a free one)\n"
           "  --catalogue FILE  serve this catalogue file (a JSON array in the compact form)\n"
           "  --data DIR        shared data folder whose catalogue/ is imported when no\n"
           "                    --catalogue is given (default: "
        << RIRI_SHARED_DATA
        << ")\n"
           "  --now T           run the server's clock from T (seconds since 1970)\n"
           "  --keep-times      serve the catalogue's own times instead of moving its newest\n"
           "                    event to a moment ago\n"
           "  --weeks N         repeat the imported catalogue N times, a week apart, so that\n"
           "                    searches of the past find events (default "
        << kDefaultWeeks
        << ")\n"
           "  --feed-events N   events per feed file at most (default "
        << riri::sim::FeedSettings{}.maxEvents
        << ")\n"
           "  --feed-days D     how many days back a feed file reaches (default "
        << riri::sim::FeedSettings{}.window / kDay
        << ")\n"
           "  --feed-min-magnitude M  the least magnitude of the feeds that leave out minor\n"
           "                    events (default "
        << riri::sim::FeedSettings{}.minMagnitude
        << ")\n"
           "  --quiet           do not log each request\n"
           "  --inbox DIR       deliver the pushes of u/testNotification (normal, time-sensitive,\n"
           "                    critical) into the application's push channel\n"
           "  --app-update K    ask the application to update: \"suggest\" or \"force\" (the\n"
           "                    registration reply and the served remote configuration)\n"
           "  --local-pages     link the tsunami statements to pages of the stand-in's own\n"
           "                    (/bulletins/ID.html) instead of the warning centre's site\n"
           "  --slow-feed S     send the world feed files' contents S seconds after their\n"
           "                    headers, as over a slow network\n"
           "Without a catalogue file or data folder a small built-in catalogue is served.\n";
}

// The parsed command line. Each field starts at the value that applies when its option is absent,
// and the optional fields stay empty unless their option is given.
struct Options {
    std::uint16_t port = kDefaultPort;
    std::optional<std::string> catalogueFile;
    std::string dataFolder = RIRI_SHARED_DATA;
    std::optional<double> now;
    bool keepTimes = false;
    unsigned weeks = kDefaultWeeks;
    riri::sim::FeedSettings feeds;
    bool quiet = false;
    bool localPages = false;
    double slowFeedSeconds = 0;
    std::optional<std::string> inbox;
    riri::sim::BackendSimulator::AppUpdate appUpdate = riri::sim::BackendSimulator::AppUpdate::none;
};

// Returns none, after a message on stderr, at the first bad option or value. --help prints the
// usage and exits the process with 0 at once, even after other options.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        // Consumes the next argument by advancing `i`, so the loop skips it. A valued option given
        // last yields none with a message.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "riridodori-backend-sim: " << option << " needs a value\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (option == "--help" || option == "-h") {
            printUsage(std::cout);
            std::exit(0);
        } else if (option == "--port") {
            auto text = value();
            char* end = nullptr;
            // strtol must consume the whole text: "80x" leaves *end at 'x', and an empty text is
            // rejected by its own test. `!text` is tested first, so `end`, still null when there
            // is no value, is never read.
            const long port = text ? std::strtol(text->c_str(), &end, 10) : -1;
            if (!text || text->empty() || *end != '\0' || port < 0 || port > 65535) {
                std::cerr << "riridodori-backend-sim: --port takes a number from 0 to 65535\n";
                return std::nullopt;
            }
            options.port = static_cast<std::uint16_t>(port);
        } else if (option == "--catalogue") {
            auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.catalogueFile = *text;
        } else if (option == "--data") {
            auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.dataFolder = *text;
        } else if (option == "--now") {
            auto text = value();
            char* end = nullptr;
            // Fractional and negative seconds are accepted here.
            const double now = text ? std::strtod(text->c_str(), &end) : 0.0;
            if (!text || text->empty() || *end != '\0') {
                std::cerr << "riridodori-backend-sim: --now takes seconds since 1970\n";
                return std::nullopt;
            }
            options.now = now;
        } else if (option == "--weeks" || option == "--feed-events") {
            auto text = value();
            char* end = nullptr;
            const long count = text ? std::strtol(text->c_str(), &end, 10) : 0;
            // Both counts share this parse, and only the bound differs: 100 for --weeks and
            // 1000000 for --feed-events.
            const long most = option == "--weeks" ? kMostWeeks : kMostCount;
            if (!text || text->empty() || *end != '\0' || count < 1 || count > most) {
                std::cerr << "riridodori-backend-sim: " << option << " takes a number from 1 to "
                          << most << "\n";
                return std::nullopt;
            }
            if (option == "--weeks") {
                options.weeks = static_cast<unsigned>(count);
            } else {
                options.feeds.maxEvents = static_cast<std::size_t>(count);
            }
        } else if (option == "--feed-days") {
            auto text = value();
            char* end = nullptr;
            const double days = text ? std::strtod(text->c_str(), &end) : 0.0;
            // `!(days > 0.0)` also rejects NaN, which strtod accepts from "nan".
            if (!text || text->empty() || *end != '\0' || !(days > 0.0) || days > kMostDays) {
                std::cerr << "riridodori-backend-sim: --feed-days takes a number of days above 0 "
                             "and up to "
                          << kMostDays << "\n";
                return std::nullopt;
            }
            options.feeds.window = days * kDay;
            // The extended feeds reach at least as far back as the plain ones.
            options.feeds.extendedWindow = std::max(options.feeds.extendedWindow, days * kDay);
        } else if (option == "--feed-min-magnitude") {
            auto text = value();
            char* end = nullptr;
            const double least = text ? std::strtod(text->c_str(), &end) : -1.0;
            // The negated comparison rejects NaN as well as values below 0.
            if (!text || text->empty() || *end != '\0' || !(least >= 0.0) || least > 10.0) {
                std::cerr << "riridodori-backend-sim: --feed-min-magnitude takes a magnitude "
                             "from 0 to 10\n";
                return std::nullopt;
            }
            // Stored as a float, the type of FeedSettings::minMagnitude.
            options.feeds.minMagnitude = static_cast<float>(least);
        } else if (option == "--inbox") {
            auto text = value();
            if (!text) {
                return std::nullopt;
            }
            options.inbox = *text;
        } else if (option == "--app-update") {
            auto text = value();
            // Comparing the optional with a literal is false when no value was given. A missing
            // value therefore reaches the error branch, after value() has printed its own message.
            if (text == "suggest") {
                options.appUpdate = riri::sim::BackendSimulator::AppUpdate::suggest;
            } else if (text == "force") {
                options.appUpdate = riri::sim::BackendSimulator::AppUpdate::force;
            } else {
                std::cerr << "riridodori-backend-sim: --app-update takes suggest or force\n";
                return std::nullopt;
            }
        } else if (option == "--keep-times") {
            options.keepTimes = true;
        } else if (option == "--quiet") {
            options.quiet = true;
        } else if (option == "--local-pages") {
            options.localPages = true;
        } else if (option == "--slow-feed") {
            const auto text = value();
            char* end = nullptr;
            const double seconds = text ? std::strtod(text->c_str(), &end) : -1;
            // `end == text->c_str()` rejects an empty or non-numeric value. A value of 0 is
            // accepted, and it leaves the feeds unslowed, since main scripts the fault only above
            // 0.
            if (!text || end == text->c_str() || *end != '\0' || !(seconds >= 0) ||
                seconds > kMostSlowFeedSeconds) {
                std::cerr << "riridodori-backend-sim: --slow-feed needs seconds from 0 to "
                          << kMostSlowFeedSeconds << "\n";
                return std::nullopt;
            }
            options.slowFeedSeconds = seconds;
        } else {
            std::cerr << "riridodori-backend-sim: unknown option " << option << "\n";
            printUsage(std::cerr);
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

// Exits with 2 for a bad command line, 1 for an unreadable catalogue file or a failed bind, and 0
// after a signal stops the server.
int main(int argc, char** argv) {
    auto options = parseOptions(argc, argv);
    if (!options) {
        return 2;
    }

    // Signals are taken by sigwait below, not by whichever server thread they hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask must be set before the simulator starts, because threads inherit it. The server
    // threads started later then never take SIGINT or SIGTERM, and only sigwait receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    riri::sim::BackendSimulator simulator;
    if (options->now) {
        // --now is kept as an offset from the system clock, so the server's clock still advances.
        // For example, --now 1000 given when the clock reads 5000 yields an offset of -4000, and
        // the server reads 1060 a minute later.
        const double offset = *options->now - riri::sim::systemTime();
        simulator.setNow([offset] { return riri::sim::systemTime() + offset; });
    }
    // One instant is read here and used for every placement below, so the shifted catalogue, the
    // built-in events and the statements all agree.
    const double now = simulator.now();

    std::string source = "the built-in catalogue";
    std::string error;
    std::optional<riri::sim::EventCatalogue> catalogue;
    // A named catalogue file that fails is fatal, while a data folder that fails falls back to the
    // built-in catalogue with a warning.
    if (options->catalogueFile) {
        catalogue = riri::sim::loadCatalogueFile(*options->catalogueFile, &error);
        if (!catalogue) {
            std::cerr << "riridodori-backend-sim: " << *options->catalogueFile << ": " << error
                      << "\n";
            return 1;
        }
        source = *options->catalogueFile;
    } else {
        catalogue = riri::sim::loadCatalogueFolder(options->dataFolder, &error, options->weeks);
        if (catalogue) {
            source = options->dataFolder + "/catalogue";
        } else {
            std::cerr << "riridodori-backend-sim: " << error
                      << "; serving the built-in catalogue\n";
        }
    }
    if (catalogue) {
        if (!options->keepTimes) {
            // Moves the catalogue's times so that its newest event sits two minutes before `now`;
            // --keep-times serves the file's own times. The built-in catalogue needs no shift, as
            // it is built from `now`.
            catalogue->shiftNewestTo(now - kNewestEventAge);
        }
        simulator.setCatalogue(std::move(*catalogue));
    } else {
        simulator.setCatalogue(riri::sim::EventCatalogue::builtIn(now));
    }

    simulator.setFeedSettings(options->feeds);
    simulator.setAppUpdate(options->appUpdate);
    if (options->slowFeedSeconds > 0) {
        // The fault matches every path starting with "/world", and the largest int as its count
        // keeps it in force for the whole run.
        simulator.scriptFault("/world*", riri::sim::Fault::slow(options->slowFeedSeconds),
                              std::numeric_limits<int>::max());
    }

    if (!options->quiet) {
        // Runs on server threads. Flushing after each line keeps the log current when stdout is a
        // pipe.
        simulator.setRequestObserver([](const riri::sim::RecordedRequest& request) {
            std::printf("%d %s %s\n", request.status, request.method.c_str(),
                        request.target.c_str());
            std::fflush(stdout);
        });
    }
    if (options->inbox) {
        // The device's pushes reach the application through its local push channel.
        simulator.setPushSender([inbox = *options->inbox](const std::string& payload) {
            if (!platform::notify::LocalPushChannel(inbox).deliver(payload)) {
                std::cerr << "riridodori-backend-sim: cannot deliver into the inbox " << inbox
                          << "\n";
            }
        });
    }
    // The bind must happen before the statements are built below, since their page links need the
    // port.
    if (!simulator.start(options->port, "127.0.0.1", &error)) {
        std::cerr << "riridodori-backend-sim: " << error << "\n";
        return 1;
    }
    if (options->localPages) {
        // Only now is the port known, which the links name.
        auto statements = riri::sim::builtInTsunamiStatements(now);
        for (auto& statement : statements) {
            // Each statement's link is replaced by the page URL named after its "e_id".
            statement["link"] = simulator.bulletinPageURL(statement["e_id"].get<std::string>());
        }
        simulator.setTsunamiStatements(std::move(statements));
    }
    // The count is read back from the simulator, so it counts the events actually served,
    // whichever source was used.
    std::printf("riridodori-backend-sim: %zu events from %s\n", simulator.catalogue().size(),
                source.c_str());
    std::printf("feeds at %s/world.json, API at %s\n", simulator.baseURL().c_str(),
                simulator.apiRootURL().c_str());
    std::printf("press Ctrl-C to stop\n");
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT or SIGTERM, which stay blocked and are taken only here; which of the two
    // arrived is not looked at. stop() then sends any held replies and waits for the server
    // threads.
    sigwait(&signals, &received);
    simulator.stop();
    return 0;
}
