// The Siri intent classes: parameters, response codes and makers, archives, resolution.
#include <gtest/gtest.h>

#include "model/intents/country_resolution_result.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_in_nation_query_response.hpp"
#include "model/intents/recent_events_near_city_intent.hpp"
#include "model/intents/recent_events_near_city_intent_response.hpp"
#include "model/intents/select_nation_query.hpp"
#include "model/intents/select_nation_query_response.hpp"

namespace riri {
namespace {

using platform::intents::ResolutionKind;

// codeFromRawValue maps a raw long to a response code, or to nothing. 0 is unspecified, 100 is
// successNoEvents for the nation and city responses, and 6 is failureRequiringAppLaunch for the
// selection response. The gap values -1, 7, 99 and 101 give nothing for all three, and the
// selection response has no 100.
TEST(IntentClassesTest, ResponseCodesFromRawValues) {
    using Nation = RecentEventsInNationQueryResponse;
    using City = RecentEventsNearCityIntentResponse;
    using Select = SelectNationQueryResponse;
    EXPECT_EQ(Nation::codeFromRawValue(100),
              RecentEventsInNationQueryResponseCode::successNoEvents);
    EXPECT_EQ(City::codeFromRawValue(100), RecentEventsNearCityIntentResponseCode::successNoEvents);
    EXPECT_EQ(Select::codeFromRawValue(6),
              SelectNationQueryResponseCode::failureRequiringAppLaunch);
    EXPECT_EQ(Nation::codeFromRawValue(0), RecentEventsInNationQueryResponseCode::unspecified);
    // The L suffixes make this an initializer list of long, which matches the raw value type.
    for (long raw : {-1L, 7L, 99L, 101L}) {
        EXPECT_FALSE(Nation::codeFromRawValue(raw)) << raw;
        EXPECT_FALSE(City::codeFromRawValue(raw)) << raw;
        EXPECT_FALSE(Select::codeFromRawValue(raw)) << raw;
    }
    EXPECT_FALSE(Select::codeFromRawValue(100));
}

// A default-built response carries the unspecified code.
TEST(IntentClassesTest, ResponsesStartUnspecifiedAndTheMakersSetCodeAndName) {
    EXPECT_EQ(RecentEventsInNationQueryResponse().code(),
              RecentEventsInNationQueryResponseCode::unspecified);
    EXPECT_EQ(SelectNationQueryResponse().code(), SelectNationQueryResponseCode::unspecified);

    // The maker sets code 100 and the country name parameter, and leaves the user activity empty.
    const auto none =
        RecentEventsInNationQueryResponse::successNoEventsIntentResponseWithCountryLocalizedName(
            "Italy");
    // The raw value of the city response's success code is 4, compared after a cast to long.
    EXPECT_EQ(static_cast<long>(none.code()), 100);
    EXPECT_FALSE(none.userActivity());
    EXPECT_EQ(none.countryLocalizedName(), "Italy");
    const auto some =
        RecentEventsNearCityIntentResponse::successIntentResponseWithCityLocalizedName("Catania");
    EXPECT_EQ(static_cast<long>(some.code()), 4);
    EXPECT_EQ(some.cityLocalizedName(), "Catania");

    platform::intents::UserActivity activity;
    activity.activityType = "org.orvandi.Riridodori.recent";
    // A response built from a code and an activity returns both unchanged.
    const RecentEventsInNationQueryResponse withActivity(
        RecentEventsInNationQueryResponseCode::continueInApp, activity);
    EXPECT_EQ(withActivity.code(), RecentEventsInNationQueryResponseCode::continueInApp);
    EXPECT_EQ(withActivity.userActivity(), activity);

    // The archive keeps the parameters and the activity; a restored response is unspecified.
    auto restored =
        RecentEventsInNationQueryResponse::fromArchivedData(withActivity.archivedData());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->code(), RecentEventsInNationQueryResponseCode::unspecified);
    EXPECT_EQ(restored->userActivity(), activity);
}

TEST(IntentClassesTest, IntentsArchivedAndRestoredKeepTheirParameters) {
    RecentEventsInNationQuery query;
    query.setCountryLocalizedName("Italia");
    query.setTerritoryCode("IT");
    // The archive round-trips both text parameters of the nation query.
    auto restored = RecentEventsInNationQuery::fromArchivedData(query.archivedData());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->countryLocalizedName(), "Italia");
    EXPECT_EQ(restored->territoryCode(), "IT");
    // A different intent class refuses data archived by the nation query.
    EXPECT_FALSE(RecentEventsNearCityIntent::fromArchivedData(query.archivedData()));

    SelectNationQuery select;
    // A new selection query has no country until one is set.
    EXPECT_FALSE(select.country());
    // The Country constructor takes the identifier, the display string and the pronunciation hint,
    // in that order, as the reads below confirm.
    select.setCountry(Country("JP", "Japan", "ja pan"));
    auto selected = SelectNationQuery::fromArchivedData(select.archivedData());
    ASSERT_TRUE(selected);
    ASSERT_TRUE(selected->country());
    EXPECT_EQ(selected->country()->identifier(), "JP");
    EXPECT_EQ(selected->country()->displayString(), "Japan");
    EXPECT_EQ(selected->country()->pronunciationHint(), "ja pan");

    // A Country whose identifier and hint are both empty still round-trips to an equal value.
    const Country country(std::nullopt, "Nowhere", std::nullopt);
    auto back = Country::fromArchivedData(country.archivedData());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, country);
    // The archive of a plain IntentObject, even one with an identifier and display text, is not
    // accepted as a Country.
    EXPECT_FALSE(
        Country::fromArchivedData(platform::intents::IntentObject("IT", "Italy").archivedData()));
}

// Each maker sets the resolution kind and the country list. Success holds the one resolved
// country, disambiguation holds both countries offered, and confirmation holds the single country
// to confirm at index 0.
TEST(IntentClassesTest, CountryResolutionResults) {
    const Country italy("IT", "Italy", std::nullopt);
    const Country japan("JP", "Japan", std::nullopt);
    const auto success = CountryResolutionResult::successWithResolvedCountry(italy);
    EXPECT_EQ(success.kind(), ResolutionKind::success);
    EXPECT_EQ(success.countries(), std::vector<Country>{italy});
    const auto choose =
        CountryResolutionResult::disambiguationWithCountrysToDisambiguate({italy, japan});
    EXPECT_EQ(choose.kind(), ResolutionKind::disambiguation);
    EXPECT_EQ(choose.countries().size(), 2u);
    const auto confirm = CountryResolutionResult::confirmationRequiredWithCountryToConfirm(japan);
    EXPECT_EQ(confirm.kind(), ResolutionKind::confirmationRequired);
    EXPECT_EQ(confirm.countries()[0].identifier(), "JP");
}

}  // namespace
}  // namespace riri
