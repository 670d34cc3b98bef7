#include <gtest/gtest.h>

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
    EXPECT_TRUE(InteractionDonations::donatedIntents().empty());

    AnyIntent italy("IT");
    italy.setSuggestedInvocationPhrase("Earthquakes in Italy");
    ASSERT_TRUE(InteractionDonations::donate(italy));
    ASSERT_TRUE(InteractionDonations::donate(AnyIntent("FR")));
    ASSERT_TRUE(InteractionDonations::donate(italy));  // moves to the front
    auto donations = InteractionDonations::donatedIntents();
    ASSERT_EQ(donations.size(), 2u);
    EXPECT_EQ(donations[0]["parameters"]["territoryCode"], "IT");
    EXPECT_EQ(donations[0]["suggestedInvocationPhrase"], "Earthquakes in Italy");
    EXPECT_EQ(donations[0]["class"], "AnyIntent");
    EXPECT_EQ(InteractionDonations::donatedIntent(1)->at("parameters")["territoryCode"], "FR");
    EXPECT_FALSE(InteractionDonations::donatedIntent(2));

    for (int code = 0; code < 60; ++code) {
        ASSERT_TRUE(InteractionDonations::donate(AnyIntent("X" + std::to_string(code))));
    }
    EXPECT_EQ(InteractionDonations::donatedIntents().size(), InteractionDonations::kMaximum);
    EXPECT_EQ(InteractionDonations::donatedIntent(0)->at("parameters")["territoryCode"], "X59");
    ASSERT_TRUE(InteractionDonations::deleteAll());
    EXPECT_TRUE(InteractionDonations::donatedIntents().empty());
}

}  // namespace
}  // namespace platform::intents
