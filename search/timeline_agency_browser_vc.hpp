#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "search/agency_browser_delegate.hpp"

namespace riri {

/// The catalogue search by data source: the agencies the backend knows, by code with their
/// full names, in code-point order of the codes. A choice goes to the delegate, which closes
/// the browser.
class TimelineAgencyBrowserVC : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
  public:
    static constexpr platform::ui::Scene<TimelineAgencyBrowserVC> kScene{"Storyboard7",
                                                                         "timelineAgencyBrowserVC"};
    static constexpr double kHeaderHeight = 25;

    TimelineAgencyBrowserVC();
    std::string className() const override { return "TimelineAgencyBrowserVC"; }

    std::shared_ptr<platform::ui::NavigationBar> navigationBar;
    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    /// Agency code to description, fixed.
    const std::map<std::string, std::string> agencies;
    std::weak_ptr<AgencyBrowserDelegate> delegate;
    std::vector<std::string> agencies_names;

    void dismissButton();
    /// The bar and the list follow the sheet's size, which is known only once it is shown.
    void viewWillLayoutSubviews() override;

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView&, const platform::ui::IndexPath&) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView&, std::size_t) override {
        return std::string();
    }
    std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override {
        return kHeaderHeight;
    }
    std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&,
                                                      std::size_t section) override;
    void didSelectRow(platform::ui::TableView&, const platform::ui::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
};

}  // namespace riri
