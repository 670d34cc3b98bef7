/*
 * Fixture for tests of the tablet detail map. showDetail builds an iPadDetailViewController over a
 * store, puts it as the secondary of a split view in a window, loads its view and lets pending
 * work settle. filledStore gives a store already refreshed from the scripted feed, so
 * showDetail(filledStore()) starts with the feed's events drawn. The static helpers read back what
 * the screen drew: the event ids behind the map's annotations, and the progress lines on a
 * toolbar.
 */
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "maps/annotations/event_annotation.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri::testing {

// Epoch seconds used as the time of feed events; tests make older events by subtracting seconds
// from it.
inline constexpr double kToday = 1'699'990'000;

/// The tablet's detail map in a split view at the window's root, over a scripted store.
class TabletDetailTest : public ListTest {
  protected:
    void TearDown() override {
        // The detail is released first, before the base fixture's own teardown runs.
        detail_.reset();
        ListTest::TearDown();
    }

    /// The detail of `store` as the split view's secondary, in the window and settled.
    std::shared_ptr<iPadDetailViewController> showDetail(
        std::shared_ptr<RiridodoriSingleton> store) {
        detail_ = iPadDetailViewController::create(std::move(store));
        split_ = std::make_shared<platform::ui::SplitViewController>();
        split_->setViewControllers({platform::ui::NavigationController::create(
                                        std::make_shared<platform::ui::ViewController>()),
                                    detail_});
        window_ = showWindow(split_);
        detail_->loadViewIfNeeded();
        settle();
        return detail_;
    }

    std::shared_ptr<RiridodoriSingleton> filledStore() {
        // An empty refresh request followed by settle lets the scripted feed load fully before the
        // store is handed on.
        auto store = makeStore();
        store->refresh({});
        settle();
        return store;
    }

    static std::set<std::string> drawnIds(const iPadDetailViewController& screen) {
        std::set<std::string> ids;
        for (const auto& annotation : screen.mapView->annotations()) {
            // Annotations that eventOf does not resolve to an event are skipped; the set drops any
            // repeated id.
            if (auto event = eventOf(annotation.get())) {
                ids.insert(event->eventID);
            }
        }
        return ids;
    }

    static std::vector<std::shared_ptr<platform::ui::View>> progressLines(
        const platform::ui::Toolbar& bar) {
        std::vector<std::shared_ptr<platform::ui::View>> lines;
        for (const auto& subview : bar.subviews()) {
            // Only subviews carrying the toolbar progress tag count, so an empty vector means no
            // line is on the bar.
            if (subview->tag() == iPadDetailViewController::kToolbarProgressTag) {
                lines.push_back(subview);
            }
        }
        return lines;
    }

    std::shared_ptr<platform::ui::SplitViewController> split_;
    std::shared_ptr<iPadDetailViewController> detail_;
};

}  // namespace riri::testing
