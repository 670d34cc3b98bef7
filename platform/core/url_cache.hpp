#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/url_request.hpp"
#include "platform/core/url_response.hpp"

namespace platform::core {

/// Replies kept so that the next request for the same address can be conditional: the body
/// of a GET reply that carried a validator ("ETag", "Last-Modified"), with its response. A
/// session asks the server whether the reply changed ("If-None-Match", "If-Modified-Since")
/// and serves the kept body on "304 Not Modified", so an unchanged feed is not sent again.
/// A kept reply is never served without asking. Kept in memory for the process, the least
/// recently used first out once the capacity is reached. Every member may be called from
/// any thread.
class URLCache {
  public:
    struct CachedResponse {
        URLResponse response;
        std::shared_ptr<const std::string> body;
    };

    /// Room for the kept bodies, in bytes; a body larger than a quarter of it is not kept.
    explicit URLCache(std::uint64_t memoryCapacity);
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    /// The cache of the sessions made with the default configuration.
    static std::shared_ptr<URLCache> shared();

    /// The address under which a request's reply is kept: its URL without the fragment.
    static std::string key(const URLRequest& request);

    std::optional<CachedResponse> cachedResponse(const std::string& key);
    /// Keeps the reply, replacing one kept under the key; a body too large is not kept, and
    /// the reply kept before is dropped.
    void storeCachedResponse(const std::string& key, CachedResponse cached);
    void removeCachedResponse(const std::string& key);
    void removeAllCachedResponses();

    std::uint64_t memoryCapacity() const { return capacity_; }
    std::uint64_t currentMemoryUsage() const;

  private:
    struct Entry {
        CachedResponse cached;
        std::list<std::string>::iterator recency;
    };

    void eraseLocked(std::unordered_map<std::string, Entry>::iterator entry);

    const std::uint64_t capacity_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> recency_;  // most recently used first
    std::uint64_t usage_ = 0;
};

/// Whether a GET reply may be kept for revalidation: status 200 with a validator, neither
/// side saying "no-store", no variation but the encoding (bodies are kept decoded), and a
/// request that the caller did not make conditional or partial itself.
bool mayKeepForRevalidation(const URLRequest& request, const URLResponse& response);

/// Whether the session may make the request conditional: a GET that carries no condition,
/// range or "no-store" of its caller's.
bool mayRevalidate(const URLRequest& request);

/// The request fields that ask whether the kept reply changed.
void addValidators(HTTPHeaders& fields, const URLResponse& kept);

/// The kept response brought up to date by a "304 Not Modified": the fields the 304 carries
/// replace the kept ones, but for those that describe the kept body's bytes.
URLResponse refreshedResponse(const URLResponse& kept, const URLResponse& notModified);

}  // namespace platform::core
