#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "alerts/apns_zone_cell.hpp"
#include "alerts/generic_settings_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/image_view.hpp"

namespace riri {

/// The phone's settings tab. Section 0: the push switch and the rows of the zones that can
/// be set (zone 1 always, each further zone once the one before has a place); section 1: the
/// advanced settings; section 2: about, support, review, share, the maker's page and another
/// of the maker's applications.
class SettingsViewController : public GenericSettingsController {
  public:
    SettingsViewController();
    std::string className() const override { return "SettingsViewController"; }

    std::shared_ptr<platform::ui::ImageView> title_localized;
    platform::ui::Application& app;

    /// The rows of the static table (made when the view loads).
    std::shared_ptr<APNSZoneCell> zoneCell(std::int64_t zone) const;

    /// The swipe's removal of a zone row: the zone is cleared with the backend first; its
    /// region memory goes once that succeeded; then the swipe completes.
    void removeFilterAction(const platform::ui::IndexPath& indexPath,
                            std::function<void(bool)> completion);
    /// The edit mode's removal of a zone row: as the swipe, without its completion.
    void removeZone(const platform::ui::IndexPath& indexPath);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table,
                                       const platform::ui::IndexPath& indexPath) override;
    bool canEditRow(platform::ui::TableView& table,
                    const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::SwipeActionsConfiguration> trailingSwipeActions(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void commitEditing(platform::ui::TableView& table,
                       platform::ui::TableViewCellEditingStyle style,
                       const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooter(platform::ui::TableView& table,
                                              std::size_t section) override;

  private:
    /// The zone (1 to 4) of a row of section 0; none for the push switch row and elsewhere.
    static std::optional<std::int64_t> zoneOfRow(const platform::ui::IndexPath& indexPath);
    void clearZone(const platform::ui::IndexPath& indexPath, std::function<void(bool)> completion);
};

/// Registers the settings tab and its segues in the main storyboard.
void registerSettingsScreens();

}  // namespace riri
