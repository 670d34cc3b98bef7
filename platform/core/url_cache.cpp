/*
 * An in-memory, mutex-guarded cache of HTTP responses, with least-recently-used eviction by total
 * body size. entries_ maps each key to its response and to an iterator into recency_, whose front
 * is the most recently used key. usage_ sums the sizes of the stored bodies. The free functions
 * decide whether a GET may be revalidated, add conditional headers from a kept response, and merge
 * a 304's headers into that kept response.
 */
#include "platform/core/url_cache.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::core {

namespace {

/// Room for a few feeds of several megabytes each.
constexpr std::uint64_t kSharedCapacity = std::uint64_t{32} << 20;

// A blank token becomes empty; "  gzip " gives "gzip".
std::string_view trimmedToken(std::string_view token) {
    const auto first = token.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = token.find_last_not_of(" \t");
    return token.substr(first, last - first + 1);
}

/// Whether a comma-separated field holds `token` (ignoring case); directives with a value
/// ("max-age=0") are compared by their name.
bool listHolds(const std::optional<std::string>& field, std::string_view token) {
    // With the field "private, max-age=0", the token "max-age" matches, because each item is cut
    // at '=' and trimmed again.
    if (!field) {
        return false;
    }
    std::string_view rest = *field;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view item = trimmedToken(rest.substr(0, comma));
        item = trimmedToken(item.substr(0, item.find('=')));
        if (HTTPHeaders::namesEqual(item, token)) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

/// A "Vary" that names nothing but the encoding, which does not matter to a decoded body.
bool variesOnlyByEncoding(const std::optional<std::string>& vary) {
    // An absent Vary, or empty items such as ", ,", still count as encoding-only, while
    // "Accept-Encoding, Cookie" does not.
    if (!vary) {
        return true;
    }
    std::string_view rest = *vary;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = trimmedToken(rest.substr(0, comma));
        if (!item.empty() && !HTTPHeaders::namesEqual(item, "Accept-Encoding")) {
            return false;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return true;
}

}  // namespace

URLCache::URLCache(std::uint64_t memoryCapacity) : capacity_(memoryCapacity) {}

std::shared_ptr<URLCache> URLCache::shared() {
    // The shared cache is created once, on the first call, and every caller gets the same
    // instance.
    static const auto cache = std::make_shared<URLCache>(kSharedCapacity);
    return cache;
}

std::string URLCache::key(const URLRequest& request) {
    std::string address = request.url.absoluteString();
    address.erase(std::min(address.find('#'), address.size()));
    return address;
}

std::optional<URLCache::CachedResponse> URLCache::cachedResponse(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    // splice moves the key to the front without invalidating the iterator that the entry keeps.
    recency_.splice(recency_.begin(), recency_, found->second.recency);
    return found->second.cached;
}

void URLCache::storeCachedResponse(const std::string& key, CachedResponse cached) {
    std::lock_guard lock(mutex_);
    // The old entry goes first, so a new response that is then refused still removes the stale
    // one.
    if (const auto found = entries_.find(key); found != entries_.end()) {
        eraseLocked(found);
    }
    const std::uint64_t size = cached.body ? cached.body->size() : 0;
    // Every stored entry has a body, which eraseLocked relies on. A body above a quarter of the
    // capacity (8 MiB of the shared 32 MiB) is refused.
    if (!cached.body || size > capacity_ / 4) {
        return;
    }
    // Least recently used keys are evicted from the back until the new body fits or nothing is
    // left.
    while (usage_ + size > capacity_ && !recency_.empty()) {
        eraseLocked(entries_.find(recency_.back()));
    }
    recency_.push_front(key);
    entries_.emplace(key, Entry{std::move(cached), recency_.begin()});
    usage_ += size;
}

void URLCache::removeCachedResponse(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        eraseLocked(found);
    }
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    recency_.clear();
    usage_ = 0;
}

std::uint64_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return usage_;
}

// The caller must hold mutex_. The body is non-null by storeCachedResponse's rule.
void URLCache::eraseLocked(std::unordered_map<std::string, Entry>::iterator entry) {
    usage_ -= entry->second.cached.body->size();
    recency_.erase(entry->second.recency);
    entries_.erase(entry);
}

bool mayRevalidate(const URLRequest& request) {
    static constexpr std::array kCallersOwn = {"If-None-Match", "If-Modified-Since",
                                               "If-Match",      "If-Unmodified-Since",
                                               "If-Range",      "Range"};
    // Only a GET without "no-store" qualifies. A request carrying its own conditional or range
    // header runs its own validation, so it is left alone.
    if (request.httpMethod != "GET" || listHolds(request.value("Cache-Control"), "no-store")) {
        return false;
    }
    for (const char* field : kCallersOwn) {
        if (request.headers.contains(field)) {
            return false;
        }
    }
    return true;
}

bool mayKeepForRevalidation(const URLRequest& request, const URLResponse& response) {
    // Keeps only a 200 that has a validator and no "no-store", and whose Vary names at most the
    // encoding.
    return mayRevalidate(request) && response.statusCode() == 200 &&
           (response.headers().contains("ETag") || response.headers().contains("Last-Modified")) &&
           !listHolds(response.value("Cache-Control"), "no-store") &&
           variesOnlyByEncoding(response.value("Vary"));
}

void addValidators(HTTPHeaders& fields, const URLResponse& kept) {
    if (auto tag = kept.value("ETag")) {
        fields.set("If-None-Match", std::move(*tag));
    }
    if (auto modified = kept.value("Last-Modified")) {
        fields.set("If-Modified-Since", std::move(*modified));
    }
}

// The 304's fields override the kept ones, except the fields that describe body bytes. The status
// comes from the kept response, defaulting to 200, and the URL from the 304.
URLResponse refreshedResponse(const URLResponse& kept, const URLResponse& notModified) {
    // These describe the bytes of the kept body, which the 304 did not send.
    static constexpr std::array kBodyFields = {"Content-Length", "Content-Encoding",
                                               "Transfer-Encoding", "Content-Range"};
    HTTPHeaders fields = kept.headers();
    for (const auto& [name, value] : notModified.headers().fields()) {
        bool describesBody = false;
        for (const char* field : kBodyFields) {
            describesBody = describesBody || HTTPHeaders::namesEqual(name, field);
        }
        if (!describesBody) {
            fields.set(name, value);
        }
    }
    return URLResponse::http(notModified.url(), kept.statusCode().value_or(200), std::move(fields));
}

}  // namespace platform::core
