// Every text the code looks up has its entry: the screens never show a raw key.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/bundle.hpp"
#include "source_texts.hpp"

namespace riri::testing {
namespace {

namespace fs = std::filesystem;

/// The keys passed as literals to `function` across the application's sources.
Places literalKeys(std::string_view function) {
    Places keys;
    const fs::path root(RIRI_SOURCE_DIR);
    for (const auto& file : applicationSources(root)) {
        collectLiteralArguments(withoutComments(readText(file)), function,
                                fs::relative(file, root).string(), keys);
    }
    return keys;
}

/// Keys held in tables and handed to the lookup at run time, where no literal argument
/// shows them: rows, titles, continents, the time-ago texts, toasts, placeholders.
const std::vector<std::string> kRunTimeKeys = {
    // search menu rows (phone menu and tablet popover)
    "Cancel last search", "show latest data, no filtering", "by date",
    "restrict next search up to a date", "by place", "search earthquakes near a place",
    "by Country, State or Continent", "search earthquakes in a territory", "by data source",
    "search by institute or agency", "by region shown on map", "search by map coordinates",
    // continents and areas of the territory pickers
    "North America", "South America", "Europe", "Oceania", "Asia", "Africa", "United States",
    "Canada", "US - Lower 48",
    // search placeholders
    "enter place name", "search by city name",
    // list sections
    "today's events", "yesterday's events", "previous days",
    // map layers, their legend and their toasts
    "population density", "plate boundaries", "orogens", "volcanoes", "nuclear plants",
    "population density layer enabled", "plate boundaries layer enabled", "orogens layer enabled",
    "volcanoes layer enabled", "nuclear plants layer enabled",
    // advanced settings
    "auto", "imperial", "metric", "System Status and Self Test", "Data Preferences",
    "Push Notifications preferences", "Voice control",
    // alert zones
    "notifications for events with magnitude \u2265 %.1f",
    // tabs
    "Events", "Map", "Tsunami", "Settings", "Report", "Extras",
    // permission primer, denied permissions
    "Make sure you enabled Location in your iOS settings",
    "Make sure you enabled Push Notifications in your iOS settings",
    "Make sure you enabled Critical Alerts in your iOS settings",
    // time-ago texts, short and long
    "one second ago", "%d seconds ago", "a minute ago", "%d min.ago", "%d minutes ago",
    "an hour ago", "an hr \u00bd ago", "an hour \u00bd ago", "%d hrs ago", "%d hours ago",
    "yesterday", "%d days ago", "one month ago", "%d months ago", "one year ago", "%d years ago"};

std::map<std::string, std::string> readTable(const fs::path& path) {
    std::map<std::string, std::string> table;
    const auto json = nlohmann::json::parse(readText(path), nullptr, false);
    EXPECT_TRUE(json.is_object()) << path;
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            EXPECT_TRUE(value.is_string()) << path << ": " << key;
            if (value.is_string()) {
                table.emplace(key, value.get<std::string>());
            }
        }
    }
    return table;
}

/// Checks `keys` against the bundle at `folder`: each one in its English table, and read in
/// every shipped language as a text, never as the key.
void expectEveryKeyResolves(const Places& keys, const fs::path& folder) {
    const auto english = readTable(folder / "strings" / "en.json");
    const platform::core::Bundle bundle(folder.string());
    for (const auto& [key, places] : keys) {
        EXPECT_TRUE(english.count(key) == 1)
            << "\"" << key << "\" (" << *places.begin() << ") has no English text in " << folder;
        for (const auto& language : bundle.localizations()) {
            const std::string text = bundle.localizedString(key, {language});
            EXPECT_FALSE(text == key && english.count(key) == 1 && english.at(key) != key)
                << "\"" << key << "\" reads as its key in " << language;
        }
    }
}

TEST(StringKeys, EveryKeyTheApplicationLooksUpHasItsText) {
    Places keys = literalKeys("localized");
    // The scan reads the calls it should.
    ASSERT_TRUE(keys.count("kNoActivityCell") == 1 && keys.count("cantExportMsg") == 1 &&
                keys.count("criticalAlertFooter") == 1);
    for (const auto& key : kRunTimeKeys) {
        keys[key].insert("run-time key list");
    }
    expectEveryKeyResolves(keys, fs::path(RIRI_RESOURCES));
}

TEST(StringKeys, EveryKeyTheWidgetLooksUpHasItsText) {
    const Places keys = literalKeys("widgetLocalized");
    ASSERT_TRUE(keys.count("An error occurred") == 1);
    expectEveryKeyResolves(keys, fs::path(RIRI_RESOURCES) / "extensions" / "Lumenfold");
}

TEST(StringKeys, TheRunTimeKeysAreStillInTheCode) {
    std::set<std::string> literals;
    for (const auto& file : applicationSources(fs::path(RIRI_SOURCE_DIR))) {
        for (auto& literal : stringLiterals(readText(file))) {
            literals.insert(std::move(literal));
        }
    }
    for (const auto& key : kRunTimeKeys) {
        EXPECT_TRUE(literals.count(key) == 1) << "\"" << key << "\" is no longer in the code";
    }
}

TEST(StringKeys, TheScanReadsLiteralsConditionsAndEscapes) {
    Places keys;
    collectLiteralArguments(withoutComments(R"(
        a = core::localized("plain");
        b = localized(metric ? "km" : "mi");
        c = localized("joined "
                      "text");
        d = localized(lookup("not a key"));
        e = timeIntervalWithStartDate_localized(start, end);
        f = localized("say \"hi\" \u2265");
        // localized("commented out")
    )"),
                            "localized", "sample.cpp", keys);
    std::set<std::string> found;
    for (const auto& [key, places] : keys) {
        found.insert(key);
    }
    EXPECT_EQ(found,
              (std::set<std::string>{"plain", "km", "mi", "joined text", "say \"hi\" \u2265"}));
    EXPECT_EQ(*keys["km"].begin(), "sample.cpp:3");
}

}  // namespace
}  // namespace riri::testing
