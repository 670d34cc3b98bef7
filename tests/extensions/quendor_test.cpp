/*
 * Tests the quendor extension. isAcceptableTerritoryCode filters territory codes, and
 * spokenCountryName adds an article to an exact list of names. answerForReply maps a backend reply
 * to a response code and decides whether the CountryDataFile is rewritten, and the intent handlers
 * answer without touching the network. QuendorHandlerTest counts sessions through its session
 * factory, so any attempted request shows up in sessionsMade_.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "extensions/country_data/country_data_file.hpp"
#include "extensions/quendor/intent_handler.hpp"
#include "extensions/quendor/recent_events_in_nation_query_handler.hpp"
#include "extensions/quendor/recent_events_near_city_intent_handler.hpp"
#include "extensions/quendor/spoken_country_name.hpp"
#include "extensions/quendor/territory_code.hpp"
#include "model/intents/select_nation_query.hpp"
#include "platform/core/atomic_file.hpp"
#include "tests/extensions/extension_fixture.hpp"

namespace riri {
namespace {

using Code = RecentEventsInNationQueryResponseCode;
using testing::ExtensionTest;

TEST(QuendorTerritoryCode, OnlyTheBackendsFormsPass) {
    // Accepted forms are two capitals, @ followed by two capitals, or two capitals, a hyphen and
    // two or three capitals or digits. Slashes, spaces, lower case, underscores, percent escapes
    // and longer subdivisions are refused.
    const std::vector<std::pair<const char*, bool>> cases{
        {"IT", true},     {"@EU", true},    {"US-CA", true},    {"CA-QC", true},   {"FR-75", true},
        {"GB-ENG", true}, {"it", false},    {"ITA", false},     {"", false},       {"@", false},
        {"@E", false},    {"US-", false},   {"US-CALI", false}, {"../u/x", false}, {"IT/x", false},
        {"I T", false},   {"US_CA", false}, {"@eu", false},     {"%2E%2E", false},
    };
    for (const auto& [code, accepted] : cases) {
        EXPECT_EQ(isAcceptableTerritoryCode(code), accepted) << code;
    }
}

TEST(QuendorSpokenNames, TheTableIsExactAndCaseSensitive) {
    // Matching is exact: a name in a different case, an unlisted name or the empty string comes
    // back unchanged.
    EXPECT_EQ(spokenCountryName("United States"), "the United States");
    EXPECT_EQ(spokenCountryName("Estados Unidos"), "los Estados Unidos");
    EXPECT_EQ(spokenCountryName("Verenigde Staten"), "de Verenigde Staten");
    EXPECT_EQ(spokenCountryName("Egyesült Államokban"), "az Egyesült Államokban");
    EXPECT_EQ(spokenCountryName("united states"), "united states");
    EXPECT_EQ(spokenCountryName("Italy"), "Italy");
    EXPECT_EQ(spokenCountryName(""), "");
}

class QuendorReplyTest : public ExtensionTest {
  protected:
    // Fills only the raw bytes of an otherwise default-constructed response.
    static BackendResponse reply(const std::string& body) {
        BackendResponse response;
        response.genericRawResponse.emplace(body.begin(), body.end());
        return response;
    }
    /// An envelope without an error, padded with blanks to `size` bytes.
    static std::string envelope(std::size_t size) {
        std::string text = R"({"error":{"code":0,"message":""},"result":[]})";
        // Pads with spaces, which JSON ignores, so the parsed content stays the same while the
        // byte count changes. The base envelope is 45 bytes, and std::max keeps a smaller size
        // from truncating it.
        text.resize(std::max(size, text.size()), ' ');
        return text;
    }
};

TEST_F(QuendorReplyTest, TheReplyDecidesTheCodeAndWhetherTheFileChanges) {
    const std::string file = containerFile(CountryDataFile::kFileName);
    const std::string earlier = envelope(80);
    struct Case {
        const char* name;
        std::optional<BackendResponse> response;
        std::optional<ServiceError> error;
        Code code;
        bool written;
    };
    const std::string errorEnvelope = R"({"error":{"code":-5,"message":"no data"},"result":[]})";
    // The cases straddle a size threshold: a 55-byte envelope still counts as no events and leaves
    // the file alone, while 56 bytes is a success that stores the reply tagged IT. A transport
    // error, a missing response, a nonzero backend error code, text that is not JSON and a
    // top-level array all answer failure.
    const std::vector<Case> cases{
        {"transport error", std::nullopt, ServiceError(WebServiceError::status(500)), Code::failure,
         false},
        {"no response", std::nullopt, std::nullopt, Code::failure, false},
        {"no bytes", BackendResponse{}, std::nullopt, Code::successNoEvents, false},
        {"empty body", reply(""), std::nullopt, Code::successNoEvents, false},
        {"55 bytes", reply(envelope(55)), std::nullopt, Code::successNoEvents, false},
        {"56 bytes", reply(envelope(56)), std::nullopt, Code::success, true},
        {"backend error", reply(errorEnvelope + "        "), std::nullopt, Code::failure, false},
        {"not JSON", reply(std::string(60, 'x')), std::nullopt, Code::failure, false},
        {"a list", reply("[" + std::string(60, ' ') + "]"), std::nullopt, Code::failure, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a known file, an 80-byte envelope tagged FR, so any write shows up
        // as a change of both reply and territory.
        ASSERT_TRUE(CountryDataFile::write(file, earlier, "FR"));
        auto answer = RecentEventsInNationQueryHandler::answerForReply(c.response, c.error,
                                                                       "Italia", "IT", file);
        EXPECT_EQ(answer.code(), c.code);
        // The localized name is echoed back only when the code is not failure.
        const bool named = c.code != Code::failure;
        EXPECT_EQ(answer.countryLocalizedName(),
                  named ? std::optional<std::string>("Italia") : std::nullopt);
        auto stored = CountryDataFile::read(file);
        ASSERT_TRUE(stored);
        if (c.written) {
            EXPECT_EQ(stored->reply, envelope(56));
            EXPECT_EQ(stored->territoryCode, "IT");
        } else {
            EXPECT_EQ(stored->reply, earlier);
            EXPECT_EQ(stored->territoryCode, "FR");
        }
    }
}

TEST_F(QuendorReplyTest, AWriteThatFailsAnswersFailure) {
    // Nothing creates this folder, so the write inside it fails. The answer is failure even though
    // a 100-byte reply is above the 56-byte threshold for success.
    const std::string folder = containerFile("not-there");
    auto answer = RecentEventsInNationQueryHandler::answerForReply(
        reply(envelope(100)), std::nullopt, "Italia", "IT", folder + "/countrydata.json");
    EXPECT_EQ(answer.code(), Code::failure);
    EXPECT_FALSE(answer.countryLocalizedName());
}

/// Handlers whose backend client would fail the test if it sent anything.
class QuendorHandlerTest : public ExtensionTest {
  protected:
    WebServiceOptions noNetwork() {
        auto options = WebServiceOptions::extension();
        // Counts every session request and returns none, so a handler that tried to reach the
        // backend would raise sessionsMade_.
        options.sessionFactory =
            [this](auto) -> std::shared_ptr<platform::core::URLSessionProtocol> {
            ++sessionsMade_;
            return nullptr;
        };
        return options;
    }
    // Requires the completion to run before handleRecentEventsInCountry returns; if it did not, a
    // default-constructed response is returned.
    static RecentEventsInNationQueryResponse handle(RecentEventsInNationQueryHandling& handler,
                                                    const RecentEventsInNationQuery& intent) {
        std::optional<RecentEventsInNationQueryResponse> answer;
        handler.handleRecentEventsInCountry(intent, [&](auto response) { answer = response; });
        EXPECT_TRUE(answer);
        return answer.value_or(RecentEventsInNationQueryResponse());
    }
    int sessionsMade_ = 0;
};

TEST_F(QuendorHandlerTest, MissingOrHostileParametersFailWithoutARequest) {
    RecentEventsInNationQueryHandler handler(noNetwork());
    RecentEventsInNationQuery noTerritory;
    noTerritory.setCountryLocalizedName("Italy");
    RecentEventsInNationQuery noName;
    noName.setTerritoryCode("IT");
    RecentEventsInNationQuery hostile;
    hostile.setCountryLocalizedName("Italy");
    // A path-like territory code fails the form check, so it answers failure just like a missing
    // parameter.
    hostile.setTerritoryCode("../u/setFilter/2");
    for (const auto* intent : {&noTerritory, &noName, &hostile}) {
        auto answer = handle(handler, *intent);
        EXPECT_EQ(answer.code(), Code::failure);
        EXPECT_FALSE(answer.countryLocalizedName());
    }
    // None of the three bad intents opened a session.
    EXPECT_EQ(sessionsMade_, 0);

    std::optional<RecentEventsInNationQueryResponse> confirmed;
    // Confirmation answers ready even for the intent that lacks a localized name.
    handler.confirmRecentEventsInCountry(noName, [&](auto response) { confirmed = response; });
    EXPECT_EQ(confirmed->code(), Code::ready);
}

TEST_F(QuendorHandlerTest, TheCityIntentIsAnsweredAtOnce) {
    RecentEventsNearCityIntentHandler handler;
    RecentEventsNearCityIntent named;
    named.setCityLocalizedName("Norcia");
    RecentEventsNearCityIntent unnamed;
    std::vector<RecentEventsNearCityIntentResponse> answers;
    // The city intent is answered within each call: confirm gives ready, handle echoes the city
    // name with success, and an intent without a name gets failure and no name.
    handler.confirmRecentEventsNearCity(named, [&](auto response) { answers.push_back(response); });
    handler.handleRecentEventsNearCity(named, [&](auto response) { answers.push_back(response); });
    handler.handleRecentEventsNearCity(unnamed,
                                       [&](auto response) { answers.push_back(response); });
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].code(), RecentEventsNearCityIntentResponseCode::ready);
    EXPECT_EQ(answers[1].code(), RecentEventsNearCityIntentResponseCode::success);
    EXPECT_EQ(answers[1].cityLocalizedName(), "Norcia");
    EXPECT_EQ(answers[2].code(), RecentEventsNearCityIntentResponseCode::failure);
    EXPECT_FALSE(answers[2].cityLocalizedName());
}

TEST_F(QuendorHandlerTest, PrincipalServesOnlyItsIntents) {
    quendor::IntentHandler principal(noNetwork());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecentEventsInNationQueryHandling>(
        principal.handlerForIntent(RecentEventsInNationQuery())));
    EXPECT_TRUE(std::dynamic_pointer_cast<RecentEventsNearCityIntentHandling>(
        principal.handlerForIntent(RecentEventsNearCityIntent())));
    // Any other intent type aborts with this message, which EXPECT_DEATH matches by running the
    // call in a child process.
    EXPECT_DEATH(principal.handlerForIntent(SelectNationQuery()),
                 "Fatal error: Can't handle intent SelectNationQuery");
}

}  // namespace
}  // namespace riri
