#pragma once

#include <any>
#include <memory>
#include <vector>

#include "lists/generic_event_list_controller.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/ui/storyboard_segue.hpp"

namespace riri {

class TsunamiDetailController;

/// The phone's list of tsunami bulletins: the base list bound to the tsunami store (one
/// section per category), with the download bar in the navigation bar, the bar's title
/// style, and the chosen bulletin handed to the tsunami detail screen (segue
/// "tsunamiDetail", started by a tap on a row).
class TsunamiListControlleriPhone : public GenericEventListController {
  public:
    static constexpr platform::ui::Segue<TsunamiDetailController> kDetailSegue{"tsunamiDetail"};

    std::string className() const override { return "TsunamiListControlleriPhone"; }

    void updateProgressView(const platform::core::Notification& notification);
    void showProgressView(const platform::core::Notification& notification);
    void hideProgressView(const platform::core::Notification& notification);

    void awakeFromNib() override;
    void viewWillAppear(bool animated) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;
    /// Target of the unwind back to this list; nothing else to do.
    void unwindToTsunamiListController(platform::ui::StoryboardSegue& /*segue*/) {}

    /// A tap on a bulletin opens its detail.
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;

  private:
    std::vector<platform::core::ObservationToken> progressObservers_;
};

}  // namespace riri
