/*
 * Tests QuakesTimelineProvider end to end against scripted replies. It covers the default country,
 * the placeholder and preview entries built from sample data, how a configured country becomes the
 * feed path, the one-day cut, how a feed array becomes an entry, and how each failure becomes one
 * error entry. The timeline helper queues one reply, asks for a timeline and runs pending work
 * with settle. It then expects exactly one answer holding one entry with the atEnd reload policy.
 * sessions_ records the network sessions, so tests can check what was requested, or that nothing
 * was.
 */
#include <gtest/gtest.h>

#include "backend/riridodori_errors.hpp"
#include "tests/widget/widget_fixture.hpp"

namespace riri {
namespace {

using platform::widgetkit::Timeline;
using platform::widgetkit::TimelineContext;
using platform::widgetkit::TimelineReloadPolicy;
using platform::widgetkit::WidgetFamily;
using testing::ScriptedReply;

// Uses the family's default display size; tests that need the picture to fail pass {0, 0} instead.
TimelineContext contextFor(WidgetFamily family, bool preview = false) {
    return {family, platform::widgetkit::defaultDisplaySize(family), preview};
}

// Without a code the intent has no country, which leaves the provider to its default.
SelectNationQuery configuredFor(std::optional<std::string> code) {
    SelectNationQuery intent;
    if (code) {
        intent.setCountry(Country(*code, *code, std::nullopt));
    }
    return intent;
}

class TimelineProviderTest : public testing::WidgetTest {
  protected:
    /// The one entry of a timeline for a feed reply.
    QuakesSetEntry timeline(ScriptedReply reply, WidgetFamily family,
                            std::optional<std::string> country = "IT") {
        // Replaces any queued replies, so this call sees only the one given.
        replies_ = {std::move(reply)};
        const auto subject = provider();
        std::vector<Timeline<QuakesSetEntry>> answers;
        subject.getTimeline(configuredFor(country), contextFor(family),
                            [&](Timeline<QuakesSetEntry> answer) { answers.push_back(answer); });
        settle();
        EXPECT_EQ(answers.size(), 1u);  // exactly once
        // An empty default entry is returned when no answer came, so the caller's checks fail
        // instead of reading past the end.
        if (answers.empty()) {
            return {};
        }
        EXPECT_EQ(answers[0].policy, TimelineReloadPolicy::atEnd());
        EXPECT_EQ(answers[0].entries.size(), 1u);
        return answers[0].entries.at(0);
    }
    static std::string feed(std::vector<nlohmann::json> elements) {
        return nlohmann::json(elements).dump();
    }
};

TEST_F(TimelineProviderTest, TheDefaultCountryFollowsTheLocaleAndIsUSWithoutARegion) {
    // With no locale set by the test the default is US, and with it_IT it is IT, shown in Italian.
    // A locale without a region falls back to US.
    EXPECT_EQ(QuakesTimelineProvider::defaultCountry().identifier(), "US");
    setLocale("it_IT", "IT", {"it-IT"});
    EXPECT_EQ(QuakesTimelineProvider::defaultCountry().identifier(), "IT");
    EXPECT_EQ(QuakesTimelineProvider::defaultCountry().displayString(), "Italia");
    setLocale("en", std::nullopt, {"en"});
    EXPECT_EQ(QuakesTimelineProvider::defaultCountry().identifier(), "US");
    EXPECT_EQ(QuakesTimelineProvider::defaultCountry().displayString(), "United States");
}

TEST_F(TimelineProviderTest, ThePlaceholderAndPreviewsShowTheSamplesWithoutTheNetwork) {
    const auto subject = provider("IT");
    ASSERT_EQ(subject.fakeEvents().size(), 6u);
    const auto placeholder = subject.placeholder(contextFor(WidgetFamily::systemLarge));
    // The placeholder has a fixed date, the six samples and a total of 15, but no picture.
    EXPECT_EQ(placeholder.date.secondsSince1970, 1653562553);
    EXPECT_EQ(placeholder.events->size(), 6u);
    EXPECT_EQ(placeholder.total, 15);
    EXPECT_EQ(placeholder.countryCode, "IT");
    EXPECT_FALSE(placeholder.image);

    std::optional<QuakesSetEntry> preview;
    // A preview context draws the six samples with a picture, and no network session is opened.
    subject.getSnapshot(configuredFor("US"), contextFor(WidgetFamily::systemLarge, true),
                        [&](QuakesSetEntry entry) { preview = entry; });
    settle();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->image);
    EXPECT_EQ(preview->events->size(), 6u);
    EXPECT_EQ(preview->total, 15);
    EXPECT_EQ(preview->date.secondsSince1970, 1653562553);
    EXPECT_TRUE(sessions_.empty());

    // A preview whose picture fails is no error: no image, no events.
    std::optional<QuakesSetEntry> failed;
    // A {0, 0} size makes the picture fail. The preview then has no image and an empty event list,
    // but no error.
    subject.getSnapshot(configuredFor("US"), {WidgetFamily::systemLarge, {0, 0}, true},
                        [&](QuakesSetEntry entry) { failed = entry; });
    settle();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->image);
    EXPECT_TRUE(failed->events && failed->events->empty());
    EXPECT_FALSE(failed->error);
}

TEST_F(TimelineProviderTest, OnlyTwoCapitalsNameTheFeedElseTheDefaultCountry) {
    const auto subject = provider("US");
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"IT", "IT"},  {std::nullopt, "US"}, {"it", "US"},
        {"ITA", "US"}, {"I/", "US"},         {"../x", "US"},
    };
    for (const auto& [configured, expected] : cases) {
        EXPECT_EQ(subject.countryCode(configuredFor(configured)), expected)
            << configured.value_or("none");
    }
    const auto entry = timeline(ScriptedReply::json("[]"), WidgetFamily::systemMedium, "../x");
    EXPECT_EQ(entry.countryCode, "US");
    ASSERT_EQ(sessions_.size(), 1u);
    const auto requests = sessions_[0]->requests();
    ASSERT_EQ(requests.size(), 1u);
    // The rejected ../x never reaches the URL; the path is built from the fallback code.
    EXPECT_EQ(requests[0].url.path(), "/US/widget.json");
    EXPECT_EQ(requests[0].httpMethod, "GET");
}

TEST_F(TimelineProviderTest, EventsOfADayOrOlderAreLeftOut) {
    const platform::core::Date now{kNow};
    const std::pair<double, bool> ages[] = {
        {86400, false}, {86401, false}, {86399, true}, {0, true}, {-3600, true}};
    for (const auto& [age, shown] : ages) {
        const WidgetEvents events{event(feedEvent("a", age, 3))};
        EXPECT_EQ(QuakesTimelineProvider::eventsOfLastDay(events, now).size(), shown ? 1u : 0u)
            << age;
    }
}

TEST_F(TimelineProviderTest, AFeedBecomesAnEntryWithItsTotal) {
    // The feed is a JSON array of events, other elements and a total object. old is 90000 seconds
    // old, over a day, and is dropped. The element with p_id and ma_low/ma_high doesn't appear
    // among the events either, and the total object gives 42.
    const auto entry = timeline(ScriptedReply::json(feed({feedEvent("old", 90000, 5),
                                                          feedEvent("new", 60, 3),
                                                          {{"p_id", "prov"},
                                                           {"agency", "ingv"},
                                                           {"p", "x"},
                                                           {"ot_epoch", 1},
                                                           {"ma_low", 1},
                                                           {"ma_high", 2}},
                                                          {{"total", 42}}})),
                                WidgetFamily::systemMedium);
    ASSERT_TRUE(entry.events);
    ASSERT_EQ(entry.events->size(), 1u);
    EXPECT_EQ(std::string(entry.events->front()->eventID), "new");
    EXPECT_EQ(entry.total, 42);
    EXPECT_FALSE(entry.error);
    EXPECT_FALSE(entry.image);
    EXPECT_EQ(entry.countryCode, "IT");
    EXPECT_EQ(entry.date.secondsSince1970, kNow);

    // Without a total element the entry has no total, rather than a count of its events.
    const auto noTotal =
        timeline(ScriptedReply::json(feed({feedEvent("new", 60, 3)})), WidgetFamily::systemMedium);
    EXPECT_FALSE(noTotal.total);
    // An empty array still gives an empty list rather than none.
    const auto empty = timeline(ScriptedReply::json("[]"), WidgetFamily::systemLarge);
    EXPECT_TRUE(empty.events && empty.events->empty());
    EXPECT_TRUE(empty.image);  // a picture without markers
}

TEST_F(TimelineProviderTest, FailuresEndInOneErrorEntry) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::function<bool(const std::optional<ServiceError>&)> expected;
    };
    // HTTP error statuses become WebServiceError, and a JSON object where an array belongs becomes
    // badResponseData. Transport failures, offline and timed out, arrive as platform errors.
    const Case cases[] = {
        {"404", ScriptedReply::http(404, "missing"),
         [](const auto& e) { return errorAs<WebServiceError>(e).has_value(); }},
        {"500", ScriptedReply::http(500, "boom"),
         [](const auto& e) { return errorAs<WebServiceError>(e).has_value(); }},
        {"not an array", ScriptedReply::json(R"({"total": 3})"),
         [](const auto& e) {
             return errorAs<RiridodoriServiceError>(e) == RiridodoriServiceError::badResponseData;
         }},
        {"offline", ScriptedReply::failure(-1009),
         [](const auto& e) { return errorAs<platform::core::Error>(e).has_value(); }},
        {"timed out", ScriptedReply::failure(-1001),
         [](const auto& e) { return errorAs<platform::core::Error>(e).has_value(); }},
    };
    for (const auto& c : cases) {
        const auto entry = timeline(c.reply, WidgetFamily::systemLarge);
        EXPECT_TRUE(c.expected(entry.error)) << c.name;
        // A failed entry keeps only the error and the date; events, total and image are all
        // absent.
        EXPECT_FALSE(entry.events) << c.name;
        EXPECT_FALSE(entry.total) << c.name;
        EXPECT_FALSE(entry.image) << c.name;
        EXPECT_EQ(entry.date.secondsSince1970, kNow) << c.name;
    }
    const auto status = timeline(ScriptedReply::http(404, "missing"), WidgetFamily::systemMedium);
    EXPECT_EQ(errorAs<WebServiceError>(status.error), WebServiceError::status(404));
    // A reply that is not an HTTP response maps to badResponse, distinct from any status.
    const auto notHTTP = timeline(ScriptedReply::notHTTP("[]"), WidgetFamily::systemMedium);
    EXPECT_EQ(errorAs<WebServiceError>(notHTTP.error), WebServiceError::badResponse());
}

TEST_F(TimelineProviderTest, AFailingPictureIsAnErrorOnlyForTheLargeFamily) {
    // One event plus a total of 1; the {0, 0} size below makes drawing fail.
    const std::string body = feed({feedEvent("a", 60, 4), {{"total", 1}}});
    for (const auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        replies_ = {ScriptedReply::json(body)};
        std::optional<QuakesSetEntry> entry;
        provider().getTimeline(
            configuredFor("IT"), {family, {0, 0}, false},
            [&](Timeline<QuakesSetEntry> answer) { entry = answer.entries.at(0); });
        settle();
        ASSERT_TRUE(entry);
        // Medium draws no picture, so the failure never arises and its event is shown. Large turns
        // the failure into processingError.
        if (family == WidgetFamily::systemMedium) {
            EXPECT_FALSE(entry->error);
            EXPECT_EQ(entry->events->size(), 1u);
        } else {
            EXPECT_EQ(errorAs<RiridodoriServiceError>(entry->error),
                      RiridodoriServiceError::processingError);
        }
    }
}

}  // namespace
}  // namespace riri
