#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/settings_outlets.hpp"
#include "app/supports_alerts.hpp"
#include "app/zone_operations.hpp"
#include "platform/components/store_product_view_controller.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/url_session_protocol.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view_controller.hpp"

namespace riri {

/// The base of the settings tables: bar colours, a reload on every settings change, the
/// permission primer on appearance, the about, support and zone-place screens, the store
/// page, the sheet that recommends the application and the first section's header.
class GenericSettingsController : public platform::ui::TableViewController,
                                  public platform::components::StoreProductViewControllerDelegate,
                                  public SupportsAlerts,
                                  public SettingsOutlets {
  public:
    /// The zones, which this screen hands to the rows it makes.
    ZoneOperations zones = ZoneOperations::application();

    /// The rows of the about and help section, in their order.
    enum InformationRow : std::size_t {
        aboutRow,
        supportRow,
        reviewRow,
        shareRow,
        socialPageRow,
        otherAppRow
    };

    GenericSettingsController();

    std::string className() const override { return "GenericSettingsController"; }

    /// Where the share sheet's sample image comes from (a session of its own by default).
    std::shared_ptr<platform::core::URLSessionProtocol> imageSession;

    /// Reloads the table on a later main-queue turn; callable from any queue.
    virtual void reloadTable();
    /// The store's page of an item; its store address when the page does not load.
    virtual void showAppStorePage(const std::string& appID);
    /// The sheet that recommends the application, anchored at the view when one is given.
    virtual void shareApp(const std::shared_ptr<platform::ui::View>& anchor);

    void refreshUI(const platform::core::Notification& notification);
    void headerTapped();
    /// Whether a zone (1 to 4; any other number counts as 1) has no place.
    bool isAlertZoneEmpty(std::int64_t zone) const;

    /// Push alerts are on and the system lets at least one kind of notification through.
    bool pushUsable() const;

    /// The about page: the site's "/app_html/about.php" with the first preferred language
    /// and the dark style. The device id stays out of web addresses.
    std::string aboutPageAddress() const;
    /// The support page in the first preferred language when the site has it, else English;
    /// its dark parameter is "true" in the dark style, else `lightStyleFlag`.
    std::string supportPageAddress(std::string_view lightStyleFlag = "false") const;
    /// The support pages' language for a preferred language.
    static std::string supportLanguageCode(const std::string& preferredLanguage);
    /// "Riridodori (version)", under the about and help rows.
    static std::string versionText();

    /// The six about and help rows, titled, in the order of `InformationRow`.
    static std::vector<std::shared_ptr<platform::ui::TableViewCell>> makeInformationRows();
    /// What the review, share, maker's page and other-application rows do; the share sheet is
    /// anchored at `shareAnchor` when one is given. The about and support rows are left to the
    /// screen, which shows their pages its own way.
    void performInformationRow(std::size_t row,
                               const std::shared_ptr<platform::ui::View>& shareAnchor);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;
    std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table,
                                                      std::size_t section) override;
    std::optional<double> heightForHeader(platform::ui::TableView& table,
                                          std::size_t section) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
    void productViewControllerDidFinish(
        platform::components::StoreProductViewController& controller) override;

  private:
    bool isDarkStyle() const;
    /// Hands an address to the desktop; says so when nothing there opened it.
    void openLink(const std::string& address);
    std::vector<platform::core::ObservationToken> observations_;
};

/// A success message: on a tablet a toast at the bottom of the window's root screen for 2 s,
/// elsewhere a success banner in `controller`; then a success haptic. Any queue.
void showSuccessToast(const std::string& message,
                      const std::shared_ptr<platform::ui::ViewController>& controller);

}  // namespace riri
