// The intents base: parameters, archives and their class checks, resolution results.
#include <gtest/gtest.h>

#include "platform/intents/intent.hpp"
#include "platform/intents/intent_resolution_result.hpp"
#include "platform/intents/intent_response.hpp"

namespace platform::intents {
namespace {

// A minimal intent whose only behaviour is the class name it passes to Intent; the test relies on
// this name differing from OtherIntent's so a restore across classes fails.
class PlaceIntent : public Intent {
  public:
    PlaceIntent() : Intent("PlaceIntent") {}
};

class OtherIntent : public Intent {
  public:
    OtherIntent() : Intent("OtherIntent") {}
};

class PlaceResponse : public IntentResponse {
  public:
    PlaceResponse() : IntentResponse("PlaceResponse") {}
};

class Place : public IntentObject {
  public:
    Place(std::string id, std::string name) : IntentObject("Place", id, name, std::nullopt) {}
};

TEST(IntentsTest, AnIntentArchivedAndRestoredKeepsItsParameters) {
    PlaceIntent intent;
    intent.parameters().setText("city", "Catania");
    // The Place is stored with the class name "Place", the name that must be given again to read
    // it back.
    intent.parameters().setObject("place", Place("IT", "Italy"));
    intent.parameters().setText("gone", "x");
    // Setting nullopt removes the key rather than storing an empty value, as the later
    // contains("gone") check expects.
    intent.parameters().setText("gone", std::nullopt);
    intent.setSuggestedInvocationPhrase("Earthquakes in Italy");
    const auto bytes = intent.archivedData();

    PlaceIntent restored;
    ASSERT_TRUE(restored.restore(bytes));
    // Comparing the whole parameter set also covers the removed key: a leftover "gone" entry would
    // fail here as well as below.
    EXPECT_EQ(restored.parameters(), intent.parameters());
    EXPECT_EQ(restored.parameters().text("city"), "Catania");
    EXPECT_FALSE(restored.parameters().contains("gone"));
    auto place = restored.parameters().object("place", "Place");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->identifier(), "IT");
    EXPECT_EQ(place->displayString(), "Italy");
    EXPECT_EQ(restored.suggestedInvocationPhrase(), "Earthquakes in Italy");

    // Archives are read only as their own class, objects only as the class asked for.
    OtherIntent other;
    // Restoring another class's archive fails and leaves other's parameters empty, so a failed
    // restore adds nothing.
    EXPECT_FALSE(other.restore(bytes));
    EXPECT_EQ(other.parameters().size(), 0u);
    // object() checks the stored class and that the key holds an object at all: the Place asked
    // for as "Country" and the text under "city" both give nothing.
    EXPECT_FALSE(restored.parameters().object("place", "Country"));
    EXPECT_FALSE(restored.parameters().object("city", "Place"));
    EXPECT_FALSE(IntentObject::fromArchivedData(Place("a", "b").archivedData(), "Country"));
    // Three bytes that are no archive are refused too.
    EXPECT_FALSE(other.restore(core::PlistData{1, 2, 3}));
}

TEST(IntentsTest, AResponseKeepsItsParametersAndUserActivity) {
    PlaceResponse response;
    UserActivity activity;
    activity.activityType = "org.example.show";
    activity.userInfo = {{"country", "IT"}};
    response.setUserActivity(activity);
    response.parameters().setText("countryLocalizedName", "Italy");

    PlaceResponse restored;
    // The user activity, including its userInfo map, round-trips through the response's archive
    // alongside its parameters.
    ASSERT_TRUE(restored.restore(response.archivedData()));
    EXPECT_EQ(restored.userActivity(), activity);
    EXPECT_EQ(restored.parameters().text("countryLocalizedName"), "Italy");
}

TEST(IntentsTest, ResolutionResultsTellTheirKind) {
    EXPECT_EQ(IntentResolutionResult::needsValue().kind(), ResolutionKind::needsValue);
    EXPECT_EQ(IntentResolutionResult::unsupported().kind(), ResolutionKind::unsupported);
    EXPECT_EQ(resolutionKindName(ResolutionKind::confirmationRequired), "confirmationRequired");
}

}  // namespace
}  // namespace platform::intents
