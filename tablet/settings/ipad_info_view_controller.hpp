#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "alerts/generic_settings_controller.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/ui/bar_button_item.hpp"

namespace riri {

/// The tablet's information popover: the advanced settings (section 2) and the about and
/// help rows (section 3), with the version above and below. Its pages open in the in-app
/// browser on the popover's own navigation stack.
class iPadInfoViewController : public GenericSettingsController,
                               public platform::components::WebBrowserDelegate {
  public:
    static constexpr double kPreferredWidth = 400;
    static constexpr double kPreferredHeight = 600;
    static constexpr std::size_t kAdvancedSection = 2;
    static constexpr std::size_t kInformationSection = 3;

    iPadInfoViewController();
    std::string className() const override { return "iPadInfoViewController"; }

    /// The bar's button that closes the popover.
    std::shared_ptr<platform::ui::BarButtonItem> dismissBtn;
    /// What the in-app browser is made with (tests give it a scripted session).
    platform::components::WebViewConfiguration browserConfiguration;

    using ViewController::dismiss;
    /// Action: closes the popover.
    void dismiss(const std::any& sender);
    /// Pushes the in-app browser at `address` titled `title`; none without a navigation stack.
    std::shared_ptr<platform::components::WebBrowser> showPage(const std::string& address,
                                                               const std::string& title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView& table,
                                              std::size_t section) override;
    std::optional<std::string> titleForFooter(platform::ui::TableView& table,
                                              std::size_t section) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override {
        return platform::ui::orientationAll;
    }

    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;
};

}  // namespace riri
