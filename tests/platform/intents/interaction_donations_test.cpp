/*
 * Checks the list of donated intents kept on disk under the folder named by RIRIDODORI_HOME. Each
 * donation is read back as a record with its class, parameters and suggested phrase. The newest
 * comes first, a repeat moves to the front rather than being added twice, and the list never grows
 * past kMaximum. Each test points the variable at a fresh temporary folder through
 * ScopedEnvironment, so the file starts absent and no state is shared between tests. The second
 * test overwrites the file with content the list can't read, and checks that the file is set aside
 * and a new list is begun.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/intents/interaction_donations.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::intents {
namespace {

class AnyIntent : public Intent {
  public:
    explicit AnyIntent(const std::string& code) : Intent("AnyIntent") {
        parameters().setText("territoryCode", code);
    }
};

TEST(InteractionDonations, NewestFirstWithoutRepeatsAndBounded) {
    core::testing::TemporaryFolder home;
    core::testing::ScopedEnvironment environment;
    environment.set("RIRIDODORI_HOME", home.path());
    // With no file yet, the list reads as empty rather than as an error.
    EXPECT_TRUE(InteractionDonations::donatedIntents().empty());

    AnyIntent italy("IT");
    italy.setSuggestedInvocationPhrase("Earthquakes in Italy");
    ASSERT_TRUE(InteractionDonations::donate(italy));
    ASSERT_TRUE(InteractionDonations::donate(AnyIntent("FR")));
    // After this repeat the count stays 2, and FR drops to index 1.
    ASSERT_TRUE(InteractionDonations::donate(italy));  // moves to the front
    auto donations = InteractionDonations::donatedIntents();
    ASSERT_EQ(donations.size(), 2u);
    EXPECT_EQ(donations[0]["parameters"]["territoryCode"], "IT");
    EXPECT_EQ(donations[0]["suggestedInvocationPhrase"], "Earthquakes in Italy");
    EXPECT_EQ(donations[0]["class"], "AnyIntent");
    EXPECT_EQ(InteractionDonations::donatedIntent(1)->at("parameters")["territoryCode"], "FR");
    // Index 2 is past the two entries and gives nothing.
    EXPECT_FALSE(InteractionDonations::donatedIntent(2));

    // These are more donations than kMaximum: the list stays at kMaximum, and X59, donated last,
    // comes first.
    for (int code = 0; code < 60; ++code) {
        ASSERT_TRUE(InteractionDonations::donate(AnyIntent("X" + std::to_string(code))));
    }
    EXPECT_EQ(InteractionDonations::donatedIntents().size(), InteractionDonations::kMaximum);
    EXPECT_EQ(InteractionDonations::donatedIntent(0)->at("parameters")["territoryCode"], "X59");
    ASSERT_TRUE(InteractionDonations::deleteAll());
    EXPECT_TRUE(InteractionDonations::donatedIntents().empty());
}

// A file that is not ours (oversized, too deep to copy safely, not a list) is set aside and
// offers nothing, and the next donation starts a new list beside the kept copy.
TEST(InteractionDonations, UnreadableFileIsSetAsideNotTrusted) {
    // The cases are one byte past kLargestFile, 100,000 nested brackets, and valid JSON that is an
    // object where an array is expected.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"oversized", std::string(InteractionDonations::kLargestFile + 1, ' ')},
        {"too deep", std::string(100000, '[') + std::string(100000, ']')},
        {"not a list", R"({"class": "AnyIntent"})"},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        core::testing::TemporaryFolder home;
        core::testing::ScopedEnvironment environment;
        environment.set("RIRIDODORI_HOME", home.path());
        ASSERT_TRUE(InteractionDonations::donate(AnyIntent("IT")));
        std::filesystem::path file;
        // The test doesn't fix the file's folder under the home, so it finds the file by name
        // after the first donation has created it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
            if (entry.path().filename() == "donations.json") {
                file = entry.path();
            }
        }
        ASSERT_FALSE(file.empty());
        // Truncating before writing replaces the valid list in place.
        std::ofstream(file, std::ios::trunc) << contents;

        EXPECT_TRUE(InteractionDonations::donatedIntents().empty());
        ASSERT_TRUE(InteractionDonations::donate(AnyIntent("FR")));
        EXPECT_EQ(InteractionDonations::donatedIntents().size(), 1u);
        int setAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            // Counts the files whose names start with the set-aside prefix; exactly one means the
            // bad file was kept once, neither overwritten by the new list nor copied twice.
            setAside += entry.path().filename().string().starts_with("donations.json.unreadable");
        }
        EXPECT_EQ(setAside, 1);
    }
}

}  // namespace
}  // namespace platform::intents
