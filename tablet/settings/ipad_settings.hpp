#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "alerts/apns_zone_cell.hpp"
#include "alerts/generic_settings_controller.hpp"

namespace riri {

/// The tablet's settings popover. Section 0: its heading (the popover hides its navigation
/// bar); section 1: the push switch, then the rows of the zones that can be set (zone 1
/// always, each further zone once the one above has a place).
class iPadSettings : public GenericSettingsController {
  public:
    static constexpr double kPreferredWidth = 400;
    static constexpr double kPreferredHeight = 600;
    static constexpr std::size_t kZoneSection = 1;

    iPadSettings();
    std::string className() const override { return "iPadSettings"; }

    /// The row of zone 1 to 4 (made when the view loads).
    std::shared_ptr<APNSZoneCell> zoneCell(std::int64_t zone) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
    std::optional<double> heightForRow(platform::ui::TableView& table,
                                       const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooter(platform::ui::TableView& table,
                                              std::size_t section) override;
    std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table,
                                                      std::size_t section) override;
    std::optional<double> heightForHeader(platform::ui::TableView& table,
                                          std::size_t section) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override {
        return platform::ui::orientationAll;
    }

  private:
    static bool isZoneRow(const platform::ui::IndexPath& indexPath);
    /// The zone row's cell as the table has it; null for other rows.
    std::shared_ptr<APNSZoneCell> zoneCellAt(const platform::ui::IndexPath& indexPath) const;
};

}  // namespace riri
