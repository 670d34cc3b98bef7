#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lists/generic_event_list_controller.hpp"
#include "platform/ui/image_view.hpp"

namespace riri {

/// The phone's first tab: the world store's latest events by day, filtered by the magnitude
/// segment of the navigation bar and the stored territory filter, with the download
/// progress under the bar, more events loaded at the bottom edge, and the event of a push or
/// a link opened once the list holds it (or once the backend sent it).
class iPhoneWorldListController : public GenericEventListController {
  public:
    static constexpr const char* kSegmentKey = "Settings.map.worldlistfilter";
    static constexpr const char* kCountryKey = "Settings.map.worldlistcountry";
    static constexpr const char* kCountryLongKey = "Settings.map.worldlistcountry_long";

    std::string className() const override { return "iPhoneWorldListController"; }

    /// The picture of the application's name in the navigation bar.
    std::weak_ptr<platform::ui::ImageView> title_localized;

    // Overrides of the list ------------------------------------------------------------
    void filterEvents() override;
    void eventsDidReload() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> leftBarButtonItems() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> setupSegmentedControl() override;
    void appIsActiveNotification(const platform::core::Notification& notification) override;

    // Progress of the world store's downloads --------------------------------------------
    void updateProgressView(const platform::core::Notification& notification);
    void showProgressView(const platform::core::Notification& notification);
    void hideProgressView(const platform::core::Notification& notification);

    // Actions --------------------------------------------------------------------------
    void filterValueChanged(platform::ui::SegmentedControl& control);
    void countryFilterAction(const std::any& sender) override;
    void searchEvents(const std::any& sender) override;
    /// Opens the event of a push or a link: from the list when it holds it, else asked of
    /// the backend ("event/" + id). An id that is not an event id is dropped.
    void openPendingPushEvent();
    /// The country of the country-timeline quick action: the app group's "State.gps.cc",
    /// else the locale's region, else "US".
    static std::string deviceCountryCode();

    // View controller ------------------------------------------------------------------
    void awakeFromNib() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldPerformSegue(const std::string& identifier, const std::any& sender) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  protected:
    /// The store the list binds to when made: the world store.
    virtual std::shared_ptr<RiridodoriSingleton> initialStore() const;

  private:
    std::shared_ptr<iPhoneWorldListController> worldSelf();
    void applyFirstRunCountry();
    void applyQuickAction();
    void showPushedEvent(std::shared_ptr<const INGVEvent> shown);
    std::shared_ptr<platform::ui::ViewController> makeDetailScreen();

    /// The sender of the detail segue being performed (an event of a push or a link).
    std::any detailSender_;
    std::vector<platform::core::ObservationToken> progressObservers_;
};

/// The world list in its navigation controller, as the first tab shows it.
std::shared_ptr<platform::ui::ViewController> makeWorldListTab();

}  // namespace riri
