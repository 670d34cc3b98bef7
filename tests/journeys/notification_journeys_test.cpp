// Journeys with notifications while the application is in front: a push arriving shows a
// banner and plays its tone, a tap on the banner or on the notification opens the event.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "app/riridodori_singleton.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "platform/components/audio_player.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/notify/in_front_presentation.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using platform::components::AudioPlayer;
using platform::notify::InFrontPresentation;
using testing::JourneyTest;

class NotificationJourney : public JourneyTest {
  protected:
    /// A new event's push, as the backend sends it.
    static nlohmann::json eventPush(const std::string& id, const std::string& title,
                                    const std::string& body) {
        // The agency is the id up to its first '.'. For "ab.123" it is "ab", and an id without a
        // dot is used whole, because find returns npos and substr then takes all of it.
        return {{"aps",
                 {{"alert", {{"title", title}, {"body", body}}},
                  {"category", "newEventCategory"},
                  {"sound", "w-e_style.caf"}}},
                {"e_id", id},
                {"agency", id.substr(0, id.find('.'))}};
    }

    std::string listedEventID() const {
        const auto events = RiridodoriSingleton::worldStore()->events();
        // This returns an empty string when the store has no event list or an empty one, and each
        // caller asserts against that.
        return events && !events->empty() ? events->front()->eventID.str() : std::string();
    }

    bool showsDetailOf(const std::string& id) const {
        const auto detail = std::dynamic_pointer_cast<EventDetailController>(visibleController());
        // This is true only when the visible controller is an event detail whose event carries
        // exactly this id.
        return detail && detail->event && detail->event->eventID == id;
    }
};

TEST_F(NotificationJourney, APushInFrontShowsABannerWithItsToneThenGoes) {
    // The log is cleared first so that only sounds played for this push are looked at.
    AudioPlayer::clearLog();
    const std::string id = listedEventID();
    ASSERT_FALSE(id.empty());
    // The push is nested under "push" and dropped into the inbox as serialised JSON text.
    dropIntoInbox(
        nlohmann::json{{"push", eventPush(id, "M 4.2 Central Italy", "5 km SW of Norcia")}}.dump());
    ASSERT_TRUE(
        waitUntil([&] { return labelOnShow("M 4.2 Central Italy") != nullptr; }, "the banner"));
    EXPECT_TRUE(labelOnShow("5 km SW of Norcia")) << "the body under the title";
    const auto played = AudioPlayer::log();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& entry) {
        // An entry counts only if it starts with "play " and ends with the push's sound file under
        // /sounds/.
        return entry.starts_with("play ") && entry.ends_with("/sounds/w-e_style.caf");
    })) << "the push's tone";
    shot("in-front-banner");

    // Only for a few seconds, and the list stays as it was.
    wait(InFrontPresentation::kBannerSeconds + 0.5);
    EXPECT_FALSE(labelOnShow("M 4.2 Central Italy"));
    EXPECT_FALSE(showsDetailOf(id));
}

TEST_F(NotificationJourney, ATapOnTheBannerOpensTheEvent) {
    const std::string id = listedEventID();
    ASSERT_FALSE(id.empty());
    dropIntoInbox(
        nlohmann::json{{"push", eventPush(id, "New earthquake", "Tap to see it")}}.dump());
    ASSERT_TRUE(waitUntil([&] { return canSee("New earthquake"); }, "the banner"));
    tap("New earthquake");
    ASSERT_TRUE(waitUntil([&] { return showsDetailOf(id); }, "the event's detail"));
    // Tapping the banner dismisses it as well as opening the event.
    EXPECT_FALSE(InFrontPresentation::bannerOnShow()) << "the tapped banner went";
}

TEST_F(NotificationJourney, ANotificationTapWhileRunningOpensTheEventAtOnce) {
    // An event the list does not hold: it is asked of the backend.
    const auto events = RiridodoriSingleton::worldStore()->events();
    ASSERT_TRUE(events);
    std::set<std::string> listed;
    for (const auto& event : *events) {
        // These ids are collected so that the chosen catalogue event is one the list lacks and the
        // app must fetch it.
        listed.insert(event->eventID);
    }
    std::string id;
    const auto catalogue = backend.catalogue();
    for (const auto& event : catalogue.events()) {
        if (!listed.contains(event.id)) {
            id = event.id;
            break;
        }
    }
    ASSERT_FALSE(id.empty()) << "a catalogue event outside the list";
    // The "action" entry with the default action identifier makes this a tapped notification
    // rather than an arriving one.
    dropIntoInbox(nlohmann::json{{"push", eventPush(id, "Earlier earthquake", "Open it")},
                                 {"action", "com.apple.UNNotificationDefaultActionIdentifier"}}
                      .dump());
    ASSERT_TRUE(waitUntil([&] { return showsDetailOf(id); }, "the event's detail"));
    // A request to the event's path shows its detail came from the backend, not from the list.
    EXPECT_FALSE(backend.requestsTo("/quakeapi/v3/event/" + id).empty()) << "the event asked for";
}

TEST_F(NotificationJourney, AWebLinkNotificationTapOpensItsPageAtOnce) {
    // The browser history is reset so that only this page's opening counts.
    platform::components::WebBrowser::reset();
    const std::string page = bulletinPage("notice");
    dropIntoInbox(nlohmann::json{
        {"push",
         {{"aps", {{"alert", "A notice"}, {"category", "externalWebRefCategory"}}}, {"url", page}}},
        {"action", "externalWebRef_view"}}
                      .dump());
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto opened = platform::components::WebBrowser::history();
            // Only the last page opened has to be the notice; earlier entries are ignored.
            return !opened.empty() && opened.back().address == page;
        },
        "the page in the browser"));
}

}  // namespace
}  // namespace riri
