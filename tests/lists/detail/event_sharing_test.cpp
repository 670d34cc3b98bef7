/*
 * Checks the texts, subjects, links and share flow that the detail screen hands to the share
 * sheet. Text cases go straight through MyTextItemSource, built with no second argument and the
 * locality under test, so no screen is involved. The last test taps the share button and answers
 * the sheet by hand. Settings are reset in SetUp and changed per case with use, and the sheet's
 * outcome is read back from the banner and analytics histories.
 */
#include <gtest/gtest.h>

#include "lists/detail/my_text_item_source.hpp"
#include "lists/detail/share_addresses.hpp"
#include "model/share_activities.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/core/platform_settings.hpp"
#include "tests/lists/detail/detail_fixture.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
namespace activity = platform::ui::activity_type;

class EventSharingTest : public testing::DetailTest {
  protected:
    void SetUp() override {
        DetailTest::SetUp();
        // Every test starts from British English with metric units.
        use("en-GB", true);
    }
    static void use(const char* language, bool metric,
                    platform::core::DeviceIdiom idiom = platform::core::DeviceIdiom::phone) {
        // Only the language, units and idiom vary. Locale and time zone stay fixed, so dates and
        // times format the same in every case.
        changeSettings([=](auto& settings) {
            settings.preferredLanguages = {language};
            settings.usesMetricSystem = metric;
            settings.localeIdentifier = "en_GB";
            settings.timeZoneIdentifier = "Europe/Rome";
            settings.idiom = idiom;
        });
    }
    /// What the activity receives from the text source.
    static std::string textFor(const std::shared_ptr<INGVEvent>& event,
                               std::optional<std::string> locality, const char* type) {
        return MyTextItemSource(event, std::nullopt, std::move(locality)).text(std::string(type));
    }
    static std::vector<std::string> bannerTitles() {
        std::vector<std::string> titles;
        for (const auto& banner : platform::components::BannerView::history()) {
            // A missing title becomes an empty string, so the list keeps one entry per banner.
            titles.push_back(banner.title.value_or(""));
        }
        return titles;
    }
};

TEST_F(EventSharingTest, TextsPerActivity) {
    auto event = quake("8863681");
    const std::string link = "https://riridodori.orvandi.org/m/?e_id=8863681";
    struct Case {
        const char* activity;
        std::optional<std::string> locality;
        std::string text;
    };
    // Posting activities get the short form with a hashtag, distance and time; messages get the
    // sentence form. An activity type the source does not know also gets the sentence form, and an
    // empty locality is treated like a missing one.
    const std::vector<Case> cases = {
        {activity::postToTwitter, "Norcia",
         "a minute ago #earthquake 4.2 has hit Norcia, 9.5km, 23:12 CET (INGV ) " + link},
        {activity::postToTwitter, std::nullopt,
         "a minute ago #earthquake 4.2 , 9.5km, 23:12 CET (INGV ) " + link},
        {activity::message, "Norcia",
         "a minute ago a 4.2 magnitude earthquake has hit Norcia (Norcia (PG)) "},
        // Without a locality the sentence leaves the empty name out, not two blanks.
        {"com.example.unknown", std::nullopt,
         "a minute ago a 4.2 magnitude earthquake has hit (Norcia (PG)) "},
        {activity::message, "", "a minute ago a 4.2 magnitude earthquake has hit (Norcia (PG)) "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textFor(event, c.locality, c.activity), c.text) << c.activity;
    }
    // Mail gets a long body, and only its pieces are checked: the magnitude with its type, the
    // coordinates in degrees and minutes, the event id in the link and a percent-encoded map
    // marker.
    const std::string mail = textFor(event, "Norcia", activity::mail);
    for (const char* piece :
         {"magnitude 4.2 ML", "Norcia Norcia (PG)", "depth of 9.5 km", "14 Nov 2023, 23:12 CET",
          "42°48'00\"  13°06'00\"", "INGV \n", "?e_id=8863681",
          "red%7Clabel:%7C42.800000,13.100000", "Riridodori"}) {
        EXPECT_NE(mail.find(piece), std::string::npos) << piece << " in\n" << mail;
    }
    // The subject names the locality with the place in brackets. It falls back to "near" the place
    // when the locality is empty, and it is empty when no activity type is given.
    EXPECT_EQ(MyTextItemSource(event, std::nullopt, "Norcia").subject(std::string(activity::mail)),
              "Earthquake 4.2, Norcia (Norcia (PG))");
    EXPECT_EQ(MyTextItemSource(event, std::nullopt, "").subject(std::string(activity::mail)),
              "Earthquake 4.2, near Norcia (PG)");
    EXPECT_EQ(MyTextItemSource(event, std::nullopt, "Norcia").subject(std::nullopt), "");
}

TEST_F(EventSharingTest, UnreviewedEventsCarryTheDisclaimers) {
    auto event = quake();
    event->agency = "emsc";
    event->rev = false;
    // An automatic, unreviewed event from this agency appends a disclaimer: a full sentence in the
    // message and an upper-case bracket in the short post.
    EXPECT_EQ(textFor(event, "Norcia", activity::message),
              "a minute ago a 4.2 magnitude earthquake has hit Norcia (Norcia (PG)) (source: EMSC. "
              "This data are automatic and not confirmed by seismologists. Errors may occur)");
    EXPECT_NE(textFor(event, "Norcia", activity::postToTwitter)
                  .find("(EMSC AUTOMATIC/UNCONFIRMED: ERRORS MAY OCCUR)"),
              std::string::npos);
}

TEST_F(EventSharingTest, UnitsAndMissingDepth) {
    use("en-GB", false);
    auto event = quake();
    event->depth = 10;
    // Worked numbers: with imperial units, a 10 km depth reads 6.2 mi (10 × 0.621 ≈ 6.2).
    EXPECT_NE(textFor(event, "", activity::postToTwitter).find(", 6.2mi,"), std::string::npos);
    EXPECT_NE(textFor(event, "", activity::mail).find("depth of 10.0 km"), std::string::npos)
        << "the mail keeps kilometres";
    // A missing depth prints as 0.0 in both the post and the mail.
    event->depth = std::nullopt;
    EXPECT_NE(textFor(event, "", activity::postToTwitter).find(", 0.0mi,"), std::string::npos);
    EXPECT_NE(textFor(event, "", activity::mail).find("depth of 0.0 km"), std::string::npos);
}

TEST_F(EventSharingTest, TurkishSpeakersGetTheTurkishSentence) {
    auto event = quake();
    // The Turkish sentence follows the language code, not the region: tr-TR and plain tr get it,
    // but pt-TR does not.
    for (const auto& [language, turkish] : std::vector<std::pair<const char*, bool>>{
             {"tr-TR", true}, {"pt-TR", false}, {"tr", true}}) {
        use(language, true);
        const std::string text = textFor(event, "Norcia", activity::message);
        EXPECT_EQ(text.find("büyüklüğünde") != std::string::npos, turkish) << language;
    }
    use("tr-TR", true);
    // Without a locality, the Turkish sentence must still contain no double blank and must still
    // name the place.
    const std::string without = textFor(event, std::nullopt, activity::message);
    EXPECT_EQ(without.find("  "), std::string::npos) << without;
    EXPECT_NE(without.find(" Norcia (PG) bölgesinde"), std::string::npos) << without;
}

TEST_F(EventSharingTest, TheLinkIsLeftOutOfTwitterOnAPhoneOnly) {
    // The id holds characters that would otherwise split or end a query value.
    auto event = quake("a&b=c d");
    ui::ActivityViewController sheet({});
    for (const auto& [idiom, expected] : std::vector<std::pair<platform::core::DeviceIdiom, bool>>{
             {platform::core::DeviceIdiom::phone, false},
             {platform::core::DeviceIdiom::tablet, true}}) {
        use("en-GB", true, idiom);
        MyUrlItemSource source(event);
        // The posting activity gets no URL item on a phone but does get one on a tablet, while
        // mail gets the URL on both.
        EXPECT_EQ(
            source.itemForActivityType(sheet, std::string(activity::postToTwitter)).has_value(),
            expected);
        auto mailed = source.itemForActivityType(sheet, std::string(activity::mail));
        ASSERT_TRUE(mailed);
        EXPECT_EQ(std::get<platform::core::URL>(*mailed).absoluteString(),
                  "https://riridodori.orvandi.org/m/?e_id=a%26b%3Dc%20d")
            << "the id stays one query value";
    }
}

TEST_F(EventSharingTest, TheShareButtonSharesAndPausesForAMoment) {
    auto screen = show(quake("e7"));
    // User location is switched on so the test can check that taking the screenshot restores it.
    testing::live(screen->mapView).setShowsUserLocation(true);

    // A cancel: nothing shown, nothing logged.
    screen->shareBtn->tap();
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(testing::live(screen->mapView).showsUserLocation()) << "as before the screenshot";
    ASSERT_TRUE(screen->theScreen);
    EXPECT_EQ(screen->theScreen->size().height, 844 - 20);
    // The sheet carries three items, the middle one the screenshot, 195 points wide, and one
    // custom activity is excluded.
    ASSERT_EQ(sheet->activityItems().size(), 3u);
    EXPECT_TRUE(std::holds_alternative<platform::graphics::Image>(sheet->activityItems()[1]));
    EXPECT_EQ(std::get<platform::graphics::Image>(sheet->activityItems()[1]).size().width, 195);
    EXPECT_NE(std::find(sheet->excludedActivityTypes.begin(), sheet->excludedActivityTypes.end(),
                        std::string(linkedInShareActivity)),
              sheet->excludedActivityTypes.end());
    // Completing with no activity is a cancel, and a cancel still starts the pause.
    sheet->userComplete(std::nullopt);
    runUntilIdle();
    EXPECT_FALSE(screen->shareBtn->isEnabled());
    EXPECT_TRUE(bannerTitles().empty());
    EXPECT_TRUE(platform::components::Analytics::shared().events().empty());
    EXPECT_FALSE(screen->shareBtn->tap()) << "within 2.5 s of the end of a share";
    advance(2.5);
    EXPECT_TRUE(screen->shareBtn->isEnabled());

    // A completed mail: one log, a success banner.
    screen->shareBtn->tap();
    sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // A completed mail performs all three items with the mail subject and dismisses the sheet. It
    // also logs one share event carrying the event id and content type, and shows the success
    // banner.
    sheet->userComplete(std::string(activity::mail));
    runUntilIdle();
    ASSERT_TRUE(sheet->performed());
    EXPECT_EQ(sheet->performed()->items.size(), 3u);
    EXPECT_EQ(sheet->performed()->subject, "Earthquake 4.2, Norcia (Norcia (PG))");
    EXPECT_FALSE(screen->presentedViewController());
    const auto events = platform::components::Analytics::shared().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "share");
    EXPECT_EQ(events[0].parameters.at("item_id"), "e7");
    EXPECT_EQ(events[0].parameters.at("content_type"), "screenshot");
    EXPECT_EQ(bannerTitles(), std::vector<std::string>{"Event shared."});
    // Six seconds outlast the 2.5 s pause before the next tap.
    advance(6);

    // A failing activity: the failure banner.
    screen->shareBtn->tap();
    sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // A failure shows the failure banner and logs nothing, so the analytics count stays at one.
    sheet->userFail(activity::postToTwitter, platform::core::Error{"share", 1, "no account", {}});
    runUntilIdle();
    EXPECT_EQ(bannerTitles().back(), "Sharing did not complete.");
    EXPECT_EQ(platform::components::Analytics::shared().events().size(), 1u);
}

}  // namespace
}  // namespace riri
