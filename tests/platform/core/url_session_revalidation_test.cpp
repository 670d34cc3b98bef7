// Conditional requests through the URL cache, against a server that keeps connections alive
// and answers "304 Not Modified" to a matching validator, as a web server does.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/url_session.hpp"
#include "tests/platform/core/keep_alive_server.hpp"
#include "tests/platform/core/url_session_probes.hpp"

namespace core = platform::core;
using riri::testing::KeepAliveServer;
using riri::testing::url_session::CompletionProbe;
using riri::testing::url_session::RecordingDelegate;

namespace {

/// The value of a field of a request head; none when absent.
std::optional<std::string> headField(const std::string& head, const std::string& name) {
    // Searching starts after the first CRLF, which skips the request line. Each pass reads one
    // header line. The trailing empty line has no colon and is passed over.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos &&
            core::HTTPHeaders::namesEqual(line.substr(0, colon), name)) {
            // The value starts at the first non-space after the colon. For example,
            // `If-None-Match: "a"` gives `"a"`.
            return line.substr(line.find_first_not_of(' ', colon + 1));
        }
        // On the last line `end` is npos, so setting start to it ends the loop.
        start = end;
    }
    return std::nullopt;
}

/// A feed file as a web server serves it: gzip-compressed, with a validator, and "304 Not
/// Modified" when the request's validator matches the current version.
class FeedFile {
  public:
    // etag sends "ETag" and reads "If-None-Match". lastModified sends "Last-Modified" and reads
    // "If-Modified-Since".
    enum class Validator { etag, lastModified };

    explicit FeedFile(Validator validator) : validator_(validator) {}

    // Takes the lock because the server thread may be running reply() at the same time.
    // extraFields must be whole header lines, each ending in CRLF.
    void publish(std::string body, std::string version, std::string extraFields = {}) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        version_ = std::move(version);
        extraFields_ = std::move(extraFields);
    }

    KeepAliveServer::Reply reply() {
        // The closure captures `this`, so the FeedFile must outlive the server that calls it.
        return [this](const std::string& head) {
            std::lock_guard lock(mutex_);
            const bool etag = validator_ == Validator::etag;
            const std::string field = etag ? "ETag: " + version_ : "Last-Modified: " + version_;
            const auto asked = headField(head, etag ? "If-None-Match" : "If-Modified-Since");
            // An absent field never equals the version, so a request without a validator always
            // gets the full body.
            if (asked == version_) {
                // The 304 repeats the validator but carries no body and no Content-Length.
                return "HTTP/1.1 304 Not Modified\r\n" + field + "\r\n\r\n";
            }
            // The body is compressed on every reply, and Content-Length gives the compressed size.
            // The tests expect the plain text back, so the download path has to undo the gzip.
            const std::string packed = riri::testing::gzipCompress(body_);
            return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: "
                   "gzip\r\nVary: Accept-Encoding\r\n" +
                   field + "\r\n" + extraFields_ +
                   "Content-Length: " + std::to_string(packed.size()) + "\r\n\r\n" + packed;
        };
    }

  private:
    const Validator validator_;
    std::mutex mutex_;
    std::string body_;
    std::string version_;
    std::string extraFields_;
};

// A null cache is allowed and is used below for the uncached case.
core::URLSessionConfiguration configurationWith(std::shared_ptr<core::URLCache> cache) {
    auto configuration = core::URLSessionConfiguration::defaultConfiguration();
    configuration.urlCache = std::move(cache);
    return configuration;
}

/// Downloads through a session of its own, as the application does for each feed; returns
/// the body, or none on an error.
std::optional<std::string> download(const KeepAliveServer& server,
                                    const std::shared_ptr<core::URLCache>& cache,
                                    bool delegateForm) {
    // In the delegate form, anything other than a bare final "complete" counts as failure and
    // returns none.
    if (delegateForm) {
        auto delegate = std::make_shared<RecordingDelegate>();
        core::URLSession session(configurationWith(cache), delegate);
        session.dataTask(server.request("/world.json"))->resume();
        EXPECT_TRUE(delegate->waitForCompletion());
        const auto events = delegate->events();
        if (events.empty() || events.back() != "complete") {
            return std::nullopt;
        }
        // Even when the server answered 304, the delegate must see the cached reply as "response
        // 200".
        EXPECT_EQ(events.front(), "response 200");
        return delegate->body();
    }
    core::URLSession session(configurationWith(cache));
    CompletionProbe probe;
    // Each download builds and destroys its own session, yet the test expects a single server
    // connection across all three.
    session.dataTask(server.request("/world.json"), probe.handler(session))->resume();
    auto call = probe.wait();
    if (call.error) {
        return std::nullopt;
    }
    // A reply served from the cache after a 304 must still report status 200 to the completion.
    EXPECT_EQ(call.response ? call.response->statusCode() : std::nullopt, 200);
    return call.data;
}

}  // namespace

TEST(URLSessionRevalidation, AnUnchangedFeedIsAskedAboutOnTheSameConnectionAndServedFromTheCache) {
    struct Case {
        FeedFile::Validator validator;
        const char* version;
        const char* condition;
        bool delegateForm;
    };
    const Case cases[] = {
        {FeedFile::Validator::etag, "\"5f3a-1b2\"", "If-None-Match", false},
        {FeedFile::Validator::etag, "\"5f3a-1b2\"", "If-None-Match", true},
        {FeedFile::Validator::lastModified, "Mon, 14 Dec 2026 07:00:00 GMT", "If-Modified-Since",
         false},
        {FeedFile::Validator::lastModified, "Mon, 14 Dec 2026 07:00:00 GMT", "If-Modified-Since",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + (c.delegateForm ? ", delegate" : ", completion"));
        FeedFile feed(c.validator);
        feed.publish(R"([{"id":1}])", c.version);
        KeepAliveServer server(feed.reply());
        // 1 << 20 is a 1 MiB capacity, far more than one small feed needs.
        auto cache = std::make_shared<core::URLCache>(1 << 20);

        // The first call downloads the full body. The second and third send the stored validator,
        // get 304, and still return the body, now from the cache.
        EXPECT_EQ(download(server, cache, c.delegateForm), R"([{"id":1}])");
        EXPECT_EQ(download(server, cache, c.delegateForm), R"([{"id":1}])");
        EXPECT_EQ(download(server, cache, c.delegateForm), R"([{"id":1}])");

        const auto heads = server.requestHeads();
        ASSERT_EQ(heads.size(), 3u);
        // The first request carries no validator because the cache starts empty.
        EXPECT_EQ(headField(heads[0], c.condition), std::nullopt);
        EXPECT_EQ(headField(heads[1], c.condition), c.version);
        EXPECT_EQ(headField(heads[2], c.condition), c.version);
        EXPECT_EQ(server.connections(), 1);
    }
}

TEST(URLSessionRevalidation, AChangedOrUnkeepableReplyIsNeverServedFromTheCache) {
    FeedFile feed(FeedFile::Validator::etag);
    KeepAliveServer server(feed.reply());
    auto cache = std::make_shared<core::URLCache>(1 << 20);
    struct Round {
        const char* body;
        const char* version;
        const char* extraFields;
        std::optional<std::string> askedVersion;  // the request's "If-None-Match"
    };
    // Trace: round 3 still asks with "b", because the cache holds "[2]". Its "c" reply carries
    // no-store, so it is not kept. The empty validator in round 4 shows the earlier "b" entry was
    // removed as well.
    const Round rounds[] = {
        {"[1]", "\"a\"", "", std::nullopt},
        {"[2]", "\"b\"", "", "\"a\""},                             // changed: the new body
        {"[2]", "\"b\"", "", "\"b\""},                             // unchanged: served from cache
        {"[3]", "\"c\"", "Cache-Control: no-store\r\n", "\"b\""},  // not to be kept
        {"[3]", "\"c\"", "", std::nullopt},                        // so nothing to ask about
    };
    for (std::size_t i = 0; i < std::size(rounds); ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        feed.publish(rounds[i].body, rounds[i].version, rounds[i].extraFields);
        // i % 2 alternates the completion and delegate forms, so rounds 1 and 3 use the delegate.
        EXPECT_EQ(download(server, cache, i % 2 == 1), rounds[i].body);
        const auto heads = server.requestHeads();
        ASSERT_EQ(heads.size(), i + 1);
        EXPECT_EQ(headField(heads.back(), "If-None-Match"), rounds[i].askedVersion);
    }
}

TEST(URLSessionRevalidation, ANotModifiedReplyToNothingAskedIsAnError) {
    // Passed off as a success, its empty body would read as an empty feed.
    for (const bool withCache : {true, false}) {
        for (const bool delegateForm : {false, true}) {
            SCOPED_TRACE(std::string(withCache ? "cache" : "no cache") +
                         (delegateForm ? ", delegate" : ", completion"));
            // The server answers 304 to every request, including one that carries no validator.
            KeepAliveServer server([](const std::string&) {
                return std::string("HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n\r\n");
            });
            // Both with and without a cache, a 304 to an unconditional request must end in
            // badServerResponse.
            auto cache = withCache ? std::make_shared<core::URLCache>(1 << 20) : nullptr;
            if (delegateForm) {
                auto delegate = std::make_shared<RecordingDelegate>();
                core::URLSession session(configurationWith(cache), delegate);
                session.dataTask(server.request("/world.json"))->resume();
                ASSERT_TRUE(delegate->waitForCompletion());
                // The delegate sees no response event at all, only the failed completion.
                EXPECT_EQ(delegate->events(),
                          std::vector<std::string>{
                              "complete " + std::to_string(core::url_error::badServerResponse)});
            } else {
                core::URLSession session(configurationWith(cache));
                CompletionProbe probe;
                session.dataTask(server.request("/world.json"), probe.handler(session))->resume();
                const auto call = probe.wait();
                ASSERT_TRUE(call.error);
                EXPECT_EQ(call.error->code, core::url_error::badServerResponse);
                EXPECT_FALSE(call.data);
            }
        }
    }
}

// Capacity and usage count body bytes only, since four 100-byte bodies add up to exactly 400.
TEST(URLCacheTest, KeepsTheMostRecentlyUsedRepliesWithinItsCapacity) {
    core::URLCache cache(400);
    auto keep = [&](const std::string& key, std::size_t size) {
        cache.storeCachedResponse(
            key, {core::URLResponse::http(*core::URL::fromString("http://h/" + key), 200,
                                          {{"ETag", "\"" + key + "\""}}),
                  std::make_shared<const std::string>(size, 'x')});
    };
    keep("a", 100);
    keep("b", 100);
    keep("c", 100);
    EXPECT_TRUE(cache.cachedResponse("a"));  // now the most recently used
    keep("d", 100);
    // Storing "e" would bring the total to 500, over 400. "b" is evicted because reading "a" made
    // it the most recently used.
    keep("e", 100);  // over the capacity: the least recently used ("b") goes
    EXPECT_TRUE(cache.cachedResponse("a"));
    EXPECT_FALSE(cache.cachedResponse("b"));
    EXPECT_EQ(cache.currentMemoryUsage(), 400u);

    // 101 exceeds a quarter of 400, which is 100, so the new body is refused. The old "a" is
    // removed too, leaving c, d and e at 300 bytes.
    keep("a", 101);  // larger than a quarter of the capacity: not kept, and the old one goes
    EXPECT_FALSE(cache.cachedResponse("a"));
    EXPECT_EQ(cache.currentMemoryUsage(), 300u);
}
