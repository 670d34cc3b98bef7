#pragma once

#include <memory>
#include <string>
#include <vector>

#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/map_screens.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri::testing {

/// The list fixture's scripted store behind an events map shown in a navigation stack.
class MapTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // The scenes the map opens: its legend sheet and the catalogue's pickers.
        registerMapScreens();
    }
    void TearDown() override {
        map_.reset();
        ListTest::TearDown();
    }

    /// The map of `store` in the window, its view loaded and the main queue settled.
    std::shared_ptr<EventsMapController> showMap(std::shared_ptr<RiridodoriSingleton> store) {
        map_ = EventsMapController::create(std::move(store));
        window_ = showWindow(platform::ui::NavigationController::create(map_));
        settle();
        return map_;
    }

    /// A store that has fetched `feed` once (and a map showing it when `show`).
    std::shared_ptr<RiridodoriSingleton> filledStore() {
        auto store = makeStore();
        store->refresh({});
        settle();
        return store;
    }

    /// Texts shown as toasts and banners so far, in that order.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& toast : platform::components::Toast::history()) {
            texts.push_back(toast.message.value_or(""));
        }
        for (const auto& banner : platform::components::BannerView::history()) {
            texts.push_back(banner.title.value_or("") + "|" + banner.subtitle.value_or(""));
        }
        return texts;
    }

    static bool shown(const std::string& text) {
        for (const auto& message : messages()) {
            if (message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<EventsMapController> map_;
};

}  // namespace riri::testing
