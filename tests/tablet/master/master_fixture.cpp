/*
 * Builds the tablet split view that the master-list tests run on. SetUp puts the list fixture in
 * the tablet idiom and registers the scenes. showSplit creates two scripted stores, passes them to
 * TestMaster through its static slots and shows both panes. TearDown clears the controllers, the
 * slots and the settings the tests write, then runs the base teardown.
 */
#include "tests/tablet/master/master_fixture.hpp"

#include "lists/detail/event_detail_registration.hpp"
#include "lists/list_defaults.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "tablet/tablet_scenes.hpp"

namespace riri::testing {

namespace ui = platform::ui;

void MasterTest::SetUp() {
    ListTest::SetUp();
    useIdiom(platform::core::DeviceIdiom::tablet);
    registerTabletScenes();
    registerMasterScenes();
    // The bubbles embed the event's fact pages.
    registerEventDetailScreens();
}

void MasterTest::TearDown() {
    // Releases the controllers before the stores they were built on; without the resets below, the
    // static slots would keep both stores alive into the next test.
    master_.reset();
    detail_.reset();
    split_.reset();
    TestMaster::nextWorld.reset();
    TestMaster::nextTsunami.reset();
    for (const char* key : {"Settings.map.filter", "Settings.map.worldlistcountry",
                            "Settings.map.worldlistcountry_long", "State.timelineFilterDistance"}) {
        listDefaults()->remove(key);
    }
    ListTest::TearDown();
}

void MasterTest::showSplit(bool withDetail) {
    world_ = makeStore();
    tsunami_ = makeStore(true);
    // Must come before create, because TestMaster's store overrides return these static slots.
    TestMaster::nextWorld = world_;
    TestMaster::nextTsunami = tsunami_;
    master_ = GenericEventListController::create<TestMaster>();
    split_ = std::make_shared<ui::SplitViewController>();
    std::shared_ptr<ui::ViewController> secondary = std::make_shared<ui::ViewController>();
    if (withDetail) {
        detail_ = iPadDetailViewController::create(world_);
        secondary = detail_;
    }
    split_->setViewControllers({ui::NavigationController::create(master_), secondary});
    window_ = showWindow(split_);
    master_->loadViewIfNeeded();
    secondary->loadViewIfNeeded();
    settle();
}

}  // namespace riri::testing
