/*
 * Resolves configuration values from two mutex-guarded dictionaries, active values first and
 * defaults second, and fills the active one from a fetched JSON answer or a copy kept on disk.
 * fetchAndActivate reads the kept plist, compares its age with the minimum interval, and either
 * activates the kept values at once or sends one request whose completion parses the entries,
 * rewrites the cache file and activates them. A failed fetch falls back to the kept values, or to
 * an empty set. Activation reports on the main queue whether the active values changed.
 */
#include "platform/components/remote_config.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/bundle.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/url_session.hpp"

namespace platform::components {

using core::PlistDictionary;
using core::PlistValue;

namespace {

// 43200 seconds is twelve hours; reset restores it, and it matches the member's initial value.
constexpr double kDefaultFetchInterval = 43200.0;
// The service's answer is a handful of switches; anything larger is not one.
constexpr std::size_t kLargestAnswer = 64 * 1024;
// However steadily its bytes trickle in, a fetch ends after the time a feed download has.
constexpr double kLongestFetch = 300.0;

// An unreadable file and a root that is not a dictionary both yield nothing, so callers treat them
// alike.
std::optional<PlistDictionary> readDictionary(const std::string& path) {
    auto root = core::readPlistFile(path);
    if (!root) {
        return std::nullopt;
    }
    if (const auto* dictionary = root->get<PlistDictionary>()) {
        return *dictionary;
    }
    return std::nullopt;
}

/// The "entries" of an answer, each kept as the text the service sent; none when the answer
/// is not such an object.
std::optional<PlistDictionary> entriesOf(const std::string& body) {
    // Checked here as well because a session set for tests need not use sessionConfiguration() and
    // its body limit.
    if (body.size() > kLargestAnswer) {
        return std::nullopt;
    }
    const auto root = core::JsonValue::parse(body);
    if (!root || !root->isObject()) {
        return std::nullopt;
    }
    const auto entries = (*root)["entries"];
    if (!entries || !entries->isObject()) {
        return std::nullopt;
    }
    PlistDictionary values;
    // Only members for which asString() gives a text are kept; others are dropped without failing
    // the whole answer.
    entries->forEachMember([&](std::string_view key, const core::JsonValue& value) {
        if (auto text = value.asString()) {
            values.emplace(std::string(key), std::move(*text));
        }
    });
    return values;
}

double nowSeconds() {
    return core::now().secondsSince1970;
}

}  // namespace

RemoteConfig& RemoteConfig::shared() {
    static RemoteConfig instance;
    return instance;
}

std::string RemoteConfig::cacheFilePath() {
    return core::dataDirectory() + "/remote_config.plist";
}

void RemoteConfig::setMinimumFetchInterval(double seconds) {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = seconds;
}

double RemoteConfig::minimumFetchInterval() const {
    std::lock_guard lock(mutex_);
    return minimumFetchInterval_;
}

bool RemoteConfig::setDefaultsFromPlist(const std::string& name) {
    // A missing resource or an unreadable file leaves the current defaults untouched and reports
    // false.
    auto path = core::Bundle::main().pathForResource(name, "plist");
    if (!path) {
        return false;
    }
    auto dictionary = readDictionary(*path);
    if (!dictionary) {
        return false;
    }
    setDefaults(std::move(*dictionary));
    return true;
}

void RemoteConfig::setDefaults(PlistDictionary defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfig::setFetchAddress(std::optional<std::string> address) {
    std::lock_guard lock(mutex_);
    address_ = std::move(address);
}

void RemoteConfig::setSessionForTesting(std::shared_ptr<core::URLSessionProtocol> session) {
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
}

core::URLSessionConfiguration RemoteConfig::sessionConfiguration() {
    auto configuration = core::URLSessionConfiguration::defaultConfiguration();
    configuration.maximumBodyLength = kLargestAnswer;
    configuration.timeoutIntervalForResource = kLongestFetch;
    return configuration;
}

// An injected session is reused for every fetch; otherwise each call builds a fresh one with the
// limits of sessionConfiguration() and no delegate.
std::shared_ptr<core::URLSessionProtocol> RemoteConfig::session() {
    {
        std::lock_guard lock(mutex_);
        if (session_) {
            return session_;
        }
    }
    // One session per fetch, released by its completion: none outlives the process's
    // network machinery at exit.
    return std::make_shared<core::URLSession>(
        sessionConfiguration(), std::weak_ptr<core::URLSessionDataDelegate>{}, "remote-config");
}

// A missing fetchedAt reads as 0, so the kept values look old and a fetch is tried; a missing or
// non-dictionary "values" entry gives an empty set.
std::optional<RemoteConfig::Kept> RemoteConfig::readKept() {
    auto root = readDictionary(cacheFilePath());
    if (!root) {
        return std::nullopt;
    }
    Kept kept;
    if (auto found = root->find("fetchedAt"); found != root->end()) {
        kept.fetchedAt = core::plistNumber(found->second).value_or(0.0);
    }
    if (auto found = root->find("values"); found != root->end()) {
        if (const auto* values = found->second.get<PlistDictionary>()) {
            kept.values = *values;
        }
    }
    return kept;
}

void RemoteConfig::activate(PlistDictionary values, const std::function<void(bool)>& completion) {
    bool activated = false;
    {
        std::lock_guard lock(mutex_);
        // Compared before the move, so activating values identical to the current ones reports
        // false.
        activated = values != active_;
        active_ = std::move(values);
    }
    if (completion) {
        // The completion is posted even when activation happened synchronously, so callers see it
        // on the main queue on every path.
        core::MainQueue::shared().async([completion, activated] { completion(activated); });
    }
}

void RemoteConfig::fetchAndActivate(std::function<void(bool)> completion) {
    std::optional<std::string> address;
    double interval = kDefaultFetchInterval;
    {
        std::lock_guard lock(mutex_);
        address = address_;
        interval = minimumFetchInterval_;
    }
    auto kept = readKept();
    // Example: interval 43200, kept fetchedAt 1000 and now 30000 gives age 29000, fresh; now 50000
    // gives 49000, so a fetch is made.
    const double age = kept ? nowSeconds() - kept->fetchedAt : 0.0;
    // A clock set back makes the kept answer look new for ever; fetch then too.
    const bool fresh = kept && age >= 0.0 && age < interval;
    // A missing or unparsable address never fetches; the kept values, if any, are activated
    // whatever their age.
    auto url = address ? core::URL::fromString(*address) : std::nullopt;
    if (fresh || !url) {
        activate(kept ? std::move(kept->values) : PlistDictionary{}, completion);
        return;
    }
    // The closure captures the session itself, keeping a freshly built session alive until its
    // completion runs.
    auto fetching = session();
    auto task = fetching->dataTask(
        core::URLRequest(*url),
        [this, fetching, kept = std::move(kept), completion = std::move(completion)](
            std::optional<std::string> data, std::optional<core::URLResponse> response,
            std::optional<core::Error> error) mutable {
            // Everything this call needs moves out first: the session, released when it
            // returns, takes this closure with it.
            const auto session = std::move(fetching);
            const auto done = std::move(completion);
            auto previous = std::move(kept);
            std::optional<PlistDictionary> values;
            // Only a 200 answer with data and no error is parsed; any other status counts as a
            // failure.
            if (!error && data && response && response->statusCode() == 200) {
                values = entriesOf(*data);
            }
            if (!values) {
                core::logWarning("remote config", "fetch failed; keeping the values we had");
                activate(previous ? std::move(previous->values) : PlistDictionary{}, done);
                return;
            }
            // The time recorded is when the answer was handled, so the next age is counted from
            // then rather than from the request.
            PlistDictionary file{{"fetchedAt", nowSeconds()}, {"values", *values}};
            // A failed write is only logged: the values still activate, but a later launch reads
            // the older cache and may fetch again.
            if (!core::writePlistFileAtomically(cacheFilePath(), PlistValue(std::move(file)))) {
                core::logWarning("remote config", "cannot keep the fetched values");
            }
            activate(std::move(*values), done);
        });
    task->resume();
}

// Active values shadow defaults key by key, so a fetched entry hides a default of the same name
// while other defaults still show.
std::optional<PlistValue> RemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto found = active_.find(key); found != active_.end()) {
        return found->second;
    }
    if (auto found = defaults_.find(key); found != defaults_.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool RemoteConfig::boolValue(const std::string& key) const {
    const auto value = configValue(key);
    if (!value) {
        return false;
    }
    // Order matters: a flag first, then any number, then text, e.g. "YES" gives true, "on" gives
    // false, 0.5 gives true.
    if (const auto* flag = value->get<bool>()) {
        return *flag;
    }
    if (auto number = core::plistNumber(*value)) {
        return *number != 0.0;
    }
    if (const auto* text = value->get<std::string>()) {
        std::string lower = *text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower == "true" || lower == "yes" || lower == "1";
    }
    return false;
}

// The cache file stays on disk, so a later fetchAndActivate may still activate the kept answer.
void RemoteConfig::reset() {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = kDefaultFetchInterval;
    defaults_.clear();
    active_.clear();
    address_.reset();
    session_.reset();
}

}  // namespace platform::components
