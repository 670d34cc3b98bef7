/*
 * Keeps the application's donated intents as a JSON array in one file under the data directory,
 * newest first. A donation reads the stored list, puts the new entry in front, drops kept entries
 * with the same class and parameters, trims to kMaximum and writes the list back through store;
 * deleteAll writes an empty array. A missing file reads as no donations, while an unreadable or
 * non-array file is moved aside, so the next write starts a fresh list.
 */
#include "platform/intents/interaction_donations.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/bounded_json.hpp"
#include "platform/core/capped_read.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"
#include "platform/intents/intent_json.hpp"

namespace platform::intents {

namespace {

std::string donationsFile() {
    return core::dataDirectory() + "/Intents/donations.json";
}

bool store(const std::vector<nlohmann::json>& donations) {
    const auto path = donationsFile();
    // The Intents folder is made before every write, so the very first donation can create the
    // file.
    core::makePrivateFolder(std::filesystem::path(path).parent_path().string());
    const auto text =
        nlohmann::json(donations).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!core::writeFileAtomically(path, text)) {
        core::logError("intents", "cannot write the donated intents to ", path);
        return false;
    }
    return true;
}

}  // namespace

std::vector<nlohmann::json> InteractionDonations::donatedIntents() {
    const auto path = donationsFile();
    auto read = core::readRegularFile(path, kLargestFile);
    // Only a missing file reads as empty without complaint; any other read failure leaves contents
    // unset, skips parsing and reaches the move aside below with its reason.
    if (read.failure == core::FileReadFailure::missing) {
        return {};
    }
    std::string reason = core::describeReadFailure(read.failure, kLargestFile);
    std::optional<nlohmann::json> parsed;
    if (read.contents) {
        parsed = core::parseBoundedJson(*read.contents, &reason);
        if (parsed && !parsed->is_array()) {
            reason = "not a JSON array";
            parsed.reset();
        }
    }
    if (!parsed) {
        // Kept for inspection; the next donation starts a new list.
        core::moveUnreadableAside(path, "intents", reason);
        return {};
    }
    std::vector<nlohmann::json> donations;
    for (auto& entry : *parsed) {
        // Entries without a string "class" are dropped one by one; the rest of the list survives.
        if (entry.is_object() && entry.contains("class") && entry["class"].is_string()) {
            donations.push_back(std::move(entry));
        }
    }
    return donations;
}

std::optional<nlohmann::json> InteractionDonations::donatedIntent(std::size_t index) {
    // Each call rereads and parses the whole file.
    auto donations = donatedIntents();
    if (index >= donations.size()) {
        return std::nullopt;
    }
    return donations[index];
}

bool InteractionDonations::donate(const Intent& intent) {
    nlohmann::json entry{{"class", intent.className()},
                         {"parameters", parametersToJson(intent.parameters())}};
    if (intent.suggestedInvocationPhrase()) {
        entry["suggestedInvocationPhrase"] = *intent.suggestedInvocationPhrase();
    }
    const auto sameAsNew = [klass = entry["class"],
                            parameters = entry["parameters"]](const nlohmann::json& kept) {
        // The suggested phrase takes no part in the comparison: donating class "A" with parameters
        // {"x":1} removes a kept {"A", {"x":1}} whatever its phrase.
        return kept.value("class", "") == klass &&
               kept.value("parameters", nlohmann::json()) == parameters;
    };
    // Newest first, without repeating the new one.
    std::vector<nlohmann::json> donations;
    donations.reserve(kMaximum);
    donations.push_back(std::move(entry));
    for (auto& donation : donatedIntents()) {
        // The new entry takes one of the kMaximum places, so at most 49 older ones survive.
        if (donations.size() == kMaximum) {
            break;
        }
        if (!sameAsNew(donation)) {
            donations.push_back(std::move(donation));
        }
    }
    return store(donations);
}

bool InteractionDonations::deleteAll() {
    return store({});
}

}  // namespace platform::intents
