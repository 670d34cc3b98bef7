#pragma once

#include <memory>

#include "platform/ui/split_view_controller.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/master/ipad_eq_master_view_controller.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri::testing {

/// The master list bound to the test's scripted stores instead of the shared ones.
class TestMaster : public iPadEQMasterViewController {
  public:
    static inline std::shared_ptr<RiridodoriSingleton> nextWorld;
    static inline std::shared_ptr<RiridodoriSingleton> nextTsunami;

  protected:
    std::shared_ptr<RiridodoriSingleton> earthquakeStore() const override { return nextWorld; }
    std::shared_ptr<RiridodoriSingleton> bulletinStore() const override { return nextTsunami; }
};

/// A tablet split view in the window: the master list in its navigation controller beside the
/// detail map, both on scripted stores.
class MasterTest : public ListTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Shows the split view and settles; `withDetail` false leaves a plain screen as detail.
    void showSplit(bool withDetail = true);

    std::shared_ptr<RiridodoriSingleton> world_;
    std::shared_ptr<RiridodoriSingleton> tsunami_;
    std::shared_ptr<TestMaster> master_;
    std::shared_ptr<iPadDetailViewController> detail_;
    std::shared_ptr<platform::ui::SplitViewController> split_;
};

}  // namespace riri::testing
