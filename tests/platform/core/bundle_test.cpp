/*
 * Tests how a Bundle built over a folder finds resources, reads its info dictionary and picks a
 * translation table from a list of preferred languages. When a table lacks a key, lookup falls
 * back to English and then to the key itself. The string-table test shows that only the text
 * members of a JSON object become entries. The last test builds its own folder to check that a
 * language-and-script tag matches a table of that name.
 */
#include "platform/core/bundle.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;

namespace {

const std::string kFolder = std::string(RIRI_TEST_DATA) + "/bundle";

}  // namespace

TEST(Bundle, FindsResourcesInsideItsFolderOnly) {
    Bundle bundle(kFolder);
    EXPECT_EQ(bundle.pathForResource("plate-boundaries", "kml"), kFolder + "/plate-boundaries.kml");
    EXPECT_EQ(bundle.pathForResource("plate-boundaries.kml", ""),
              kFolder + "/plate-boundaries.kml");
    EXPECT_EQ(bundle.pathForResource("plate-boundaries", "kml", "overlays"),
              kFolder + "/overlays/plate-boundaries.kml");
    EXPECT_FALSE(bundle.pathForResource("missing", "png"));
    // Names or subfolders that climb out with .. or are absolute are refused, even when, as here,
    // they would lead back to the same file inside the folder.
    EXPECT_FALSE(bundle.pathForResource("../bundle/plate-boundaries", "kml"));
    EXPECT_FALSE(bundle.pathForResource("plate-boundaries", "kml", "../bundle"));
    EXPECT_FALSE(bundle.pathForResource("plate-boundaries", "kml", "/"));
    EXPECT_FALSE(bundle.pathForResource("", "kml"));
    EXPECT_FALSE(bundle.pathForResource("..", ""));

    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), PlistValue("3.1"));
    // Info values keep their type: the short version is text and the build number is an integer.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), PlistValue(310));
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("CFBundleName"));
    EXPECT_FALSE(Bundle("/nonexistent").objectForInfoDictionaryKey("CFBundleVersion"));
}

TEST(Bundle, PicksTheTableOfTheFirstPreferredLanguageThatHasOne) {
    Bundle bundle(kFolder);
    using Languages = std::vector<std::string>;
    EXPECT_EQ(bundle.localizations(), (Languages{"en", "fr", "it", "pt_BR"}));
    EXPECT_EQ(bundle.preferredLocalization({"de-DE", "it-IT", "en-US"}), "it");
    // A region after a hyphen matches a table named with an underscore.
    EXPECT_EQ(bundle.preferredLocalization({"pt-BR"}), "pt_BR");
    EXPECT_EQ(bundle.preferredLocalization({"de-DE"}), "en");
    // A tag shaped like a path selects no table and falls back to English.
    EXPECT_EQ(bundle.preferredLocalization({"../strings/it"}), "en");

    EXPECT_EQ(bundle.localizedString("Settings", {"it-IT"}), "Impostazioni");
    EXPECT_EQ(bundle.localizedString("Settings", {"pt-BR"}), "Ajustes");
    EXPECT_EQ(bundle.localizedString("Settings", {"en-GB"}), "Settings");
    EXPECT_EQ(bundle.localizedString("not text", {"it"}), "not text");
    EXPECT_EQ(bundle.localizedString("Missing key", {"it"}), "Missing key");
    // A table that fails to parse holds no keys, so lookup moves on to the English table.
    EXPECT_EQ(bundle.localizedString("Settings", {"fr"}), "Settings") << "a broken table is empty";
    EXPECT_EQ(Bundle("/nonexistent").localizedString("Settings", {"it"}), "Settings");
}

TEST(Bundle, AKeyMissingFromTheChosenTableReadsInEnglish) {
    Bundle bundle(kFolder);
    // kEmptyList comes out in English for every language here, so a key absent from the chosen
    // table is looked up again in the English one before the key itself is returned.
    for (const char* language : {"it", "pt-BR", "fr", "en"}) {
        EXPECT_EQ(bundle.localizedString("kEmptyList", {language}), "Nothing to show") << language;
    }
    EXPECT_EQ(bundle.localizedString("Settings", {"it"}), "Impostazioni");
}

TEST(Bundle, LocalizedStringFollowsThePlatformLanguages) {
    // Platform settings are shared by the whole process, so the saved copy is put back at the end
    // to keep the other tests' languages unchanged.
    PlatformSettings saved = PlatformSettings::current();
    PlatformSettings settings;
    Bundle bundle(kFolder);
    settings.preferredLanguages = {"it-IT"};
    PlatformSettings::set(settings);
    EXPECT_EQ(bundle.localizedString("Settings"), "Impostazioni");
    settings.preferredLanguages = {"en-US"};
    PlatformSettings::set(settings);
    EXPECT_EQ(bundle.localizedString("Settings"), "Settings");
    // The application's own bundle ships no translations of its own keys here: keys come back.
    EXPECT_EQ(localized("km"), "km");
    PlatformSettings::set(saved);
}

TEST(StringTable, ReadsTextMembersOfAJsonObject) {
    auto table = StringTable::fromJson(R"({"a": "b", "n": 1, "o": {}})");
    ASSERT_TRUE(table);
    // Only the text member counts; the number and the object are left out, so "n" has no entry.
    EXPECT_EQ(table->size(), 1U);
    EXPECT_EQ(table->lookup("a"), "b");
    EXPECT_FALSE(table->lookup("n"));
    for (const char* bad : {"", "[]", "\"text\"", "{\"a\":", "{} trailing"}) {
        EXPECT_FALSE(StringTable::fromJson(bad)) << bad;
    }
}

TEST(Bundle, AScriptSubtagFindsTheTableOfLanguageAndScript) {
    platform::core::testing::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() + "/strings");
    std::ofstream(folder.path() + "/strings/en.json") << R"({"today": "today"})";
    std::ofstream(folder.path() + "/strings/zh-Hant.json") << R"({"today": "今天"})";
    const Bundle bundle(folder.path());
    EXPECT_EQ(bundle.preferredLocalization({"zh-Hant-TW"}), "zh-Hant");
    EXPECT_EQ(bundle.preferredLocalization({"zh-Hant"}), "zh-Hant");
    EXPECT_EQ(bundle.preferredLocalization({"zh-Hans-CN"}), "en");
    // Without a script, zh-HK does not match the zh-Hant table and falls back to English.
    EXPECT_EQ(bundle.preferredLocalization({"zh-HK"}), "en");  // no script named
    EXPECT_EQ(bundle.localizedString("today", {"zh-Hant-HK"}), "今天");
}
