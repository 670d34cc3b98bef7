#include "platform/intents/interaction_donations.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/atomic_file.hpp"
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
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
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
    auto text = core::readFileContents(donationsFile());
    if (!text) {
        return {};
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) {
        core::logWarning("intents", "the donated intents are unreadable; none are offered");
        return {};
    }
    std::vector<nlohmann::json> donations;
    for (auto& entry : parsed) {
        if (entry.is_object() && entry.contains("class") && entry["class"].is_string()) {
            donations.push_back(std::move(entry));
        }
    }
    return donations;
}

std::optional<nlohmann::json> InteractionDonations::donatedIntent(std::size_t index) {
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
    auto donations = donatedIntents();
    donations.erase(std::remove_if(donations.begin(), donations.end(),
                                   [&](const nlohmann::json& kept) {
                                       return kept.value("class", "") == entry["class"] &&
                                              kept.value("parameters", nlohmann::json()) ==
                                                  entry["parameters"];
                                   }),
                    donations.end());
    donations.insert(donations.begin(), std::move(entry));
    if (donations.size() > kMaximum) {
        donations.resize(kMaximum);
    }
    return store(donations);
}

bool InteractionDonations::deleteAll() {
    return store({});
}

}  // namespace platform::intents
