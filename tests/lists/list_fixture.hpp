#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/detail_screens.hpp"
#include "app/pending_actions.hpp"
#include "app/riridodori_singleton.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "platform/intents/interaction.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "tests/app/app_ui_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace riri::testing {

/// One event of a compact feed.
struct FeedEvent {
    FeedEvent(std::string id_, double epoch_, double magnitude_ = 3.0, std::string country_ = "IT",
              std::string extra_ = {})
        : id(std::move(id_)),
          epoch(epoch_),
          magnitude(magnitude_),
          country(std::move(country_)),
          extra(std::move(extra_)) {}
    std::string id;
    double epoch;
    double magnitude;
    std::string country;
    std::string extra;  ///< more members; with "tweetId" the event is provisional
};

std::string feedJson(const std::vector<FeedEvent>& events);
std::string tsunamiJson(const std::vector<std::pair<std::string, std::string>>& idAndCategory);

/// A list of events whose filter keeps every event: the base with the trivial filter.
class AllEventsList : public GenericEventListController {
  public:
    void filterEvents() override;
    int reloadsSeen = 0;
    void eventsDidReload() override { ++reloadsSeen; }
};

/// The application environment with a store whose backend is a script: each reply comes
/// from `reply` (a feed of `feed` by default). Now is 2023-11-14 22:13:20 UTC (23:13:20 in
/// Rome, where the tests live).
class ListTest : public AppUiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<RiridodoriSingleton> makeStore(bool tsunami = false);
    /// A list in a navigation stack in the window, bound to `store`, loaded and settled.
    std::shared_ptr<AllEventsList> showList(std::shared_ptr<RiridodoriSingleton> store);
    /// Delivers every reply in flight and runs the main queue until idle.
    void settle();
    std::size_t requestCount() const;

    /// Answers "/event/<id>" requests with `eventReply`, keeping their paths in `eventPaths`;
    /// every other request gets the feed.
    void answerEventRequests();

    std::vector<FeedEvent> feed;
    std::function<ScriptedReply(const platform::core::URLRequest&)> reply;
    std::vector<std::string> eventPaths;
    std::string eventReply;

    mutable std::mutex sessionsMutex_;
    std::vector<std::shared_ptr<ScriptedURLSession>> sessions_;
    std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace riri::testing
