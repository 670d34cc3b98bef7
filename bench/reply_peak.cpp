// Peak memory of one large reply through the backend client, per byte of body: a feed (the
// streamed download, decoded into events) and an envelope (a POST reply {"error", "result"},
// decoded the same way), each of 16, 64 and 128 MB made of the real week of events repeated.
// Each is measured in a fresh copy of this program: how far its resident set grew at its
// peak (VmHWM less VmRSS before the request), divided by the body's size. The server runs in
// a child process made before any thread, so its memory does not count.
//
// Usage: bench_reply_peak [sizes in MB...]   (default 16 64 128)
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "backend/riridodori_service.hpp"
#include "bench/process_status.hpp"
#include "bench/server_process.hpp"
#include "bench/shared_catalogue.hpp"
#include "platform/core/main_queue.hpp"
#include "tests/support/raw_http_server.hpp"
#include "tools/backend-sim/feed_files.hpp"

using riri::bench::statusKilobytes;

namespace {

/// The events of a world feed of the shared week, as the text between "[" and the feed's
/// closing {"total": n} element.
std::string feedEvents() {
    std::string error;
    const auto text = riri::bench::sharedCatalogueText(3, error);
    auto catalogue = text ? riri::sim::EventCatalogue::fromCompactJson(*text) : std::nullopt;
    if (!catalogue) {
        std::fprintf(stderr, "bench_reply_peak: %s\n", error.c_str());
        std::exit(1);
    }
    riri::sim::FeedSettings settings;
    settings.window = 3650 * 86400.0;
    settings.maxEvents = 1000000;
    settings.minMagnitude = 0.0f;
    const double now = 2.0e9;
    catalogue->shiftNewestTo(now - 60);
    const std::string feed = riri::sim::feedBody(riri::sim::FeedName::parse("world.json").value(),
                                                 *catalogue, {}, now, settings);
    return feed.substr(1, feed.rfind(",{") - 1);
}

/// A JSON array of the events repeated to `bytes` at least.
std::string eventList(const std::string& events, std::size_t bytes) {
    std::string list = "[" + events;
    list.reserve(bytes + events.size() + 2);
    while (list.size() < bytes) {
        list += "," + events;
    }
    return list + "]";
}

/// In a fresh process: one reply of `what` ("feed" or "envelope") from `root`, with a body cap
/// high enough to let it through; prints the resident growth at the peak and the events.
int measure(const std::string& what, const std::string& root) {
    platform::core::MainQueue::shared().adoptCurrentThread();
    riri::WebServiceOptions options;
    options.maximumBodyLength = std::uint64_t{1} << 30;
    const long before = statusKilobytes("VmRSS:");
    std::promise<std::size_t> done;
    auto completion = [&done](std::optional<riri::BackendResponse> response,
                              std::optional<riri::ServiceError> error) {
        const bool ok = response && response->events && !error;
        done.set_value(ok ? response->events->size() : 0U);
    };
    std::shared_ptr<riri::RiridodoriService> service;
    if (what == "feed") {
        service = riri::RiridodoriService::create(
            riri::RiridodoriConfiguration::fromBaseURL(root, "world.json"), options);
        service->runQuery(completion);
    } else {
        service = riri::RiridodoriService::create(
            riri::RiridodoriConfiguration::fromBaseURL(root + "/quakeapi/v3/"), options);
        service->fetchEvent("1", completion);
    }
    const std::size_t events = done.get_future().get();
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%ld %zu\n", (peak - before) * 1024, events);
    return 0;
}

/// A whole answer, head included, as the raw server sends it.
std::string wholeReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure") {
        return measure(argv[2], argv[3]);
    }
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atof(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {16, 64, 128};
    }
    const std::string events = feedEvents();
    for (const double megabytes : sizes) {
        const auto bytes = static_cast<std::size_t>(megabytes * 1e6);
        const std::string feed = eventList(events, bytes);
        const std::string envelope = R"({"error":{"code":0},"result":)" + feed + "}";
        const riri::bench::ServerProcess server(
            [&](const riri::bench::ServerProcess::Ready& ready) {
                const std::string feedReply = wholeReply(feed);
                const std::string envelopeReply = wholeReply(envelope);
                riri::testing::RawHTTPServer replies([&](const std::string& head) {
                    return head.rfind("GET", 0) == 0 ? feedReply : envelopeReply;
                });
                ready(replies.port());
            });
        for (const char* what : {"feed", "envelope"}) {
            const std::string command =
                std::string("'") + argv[0] + "' --measure " + what + " '" + server.root() + "'";
            FILE* pipe = ::popen(command.c_str(), "r");
            long growth = -1;
            std::size_t decoded = 0;
            if (pipe == nullptr || std::fscanf(pipe, "%ld %zu", &growth, &decoded) != 2) {
                std::fprintf(stderr, "bench_reply_peak: no measurement of the %s\n", what);
            }
            if (pipe != nullptr) {
                ::pclose(pipe);
            }
            const double body = static_cast<double>(what[0] == 'f' ? feed.size() : envelope.size());
            std::printf(
                "%-8s %7.1f MB body, %8zu events: peak resident growth %7.1f MB, %.2f "
                "bytes per byte of body\n",
                what, body / 1e6, decoded, static_cast<double>(growth) / 1e6,
                static_cast<double>(growth) / body);
            std::fflush(stdout);
        }
    }
    return 0;
}
