#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scenes.hpp"
#include "app/zone_operations.hpp"
#include "platform/components/audio_player.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/ui/table_view_controller.hpp"

namespace riri {

/// The alert-tone picker: one row per tone, the chosen one checked, and below them the
/// critical-alert volume. Picking a tone sends it to the backend (the check moves once the
/// backend accepted it) and plays a short preview of it at once; a new preview cuts the one
/// still playing off.
class AlertTonesTableVC : public platform::ui::TableViewController {
  public:
    /// The alert tone's and volume's sending; the screen hands it to its volume row.
    ZoneOperations zones = ZoneOperations::application();
    /// The scene of the picker in the main storyboard.
    static constexpr platform::ui::Scene<AlertTonesTableVC> kScene{kMainStoryboard,
                                                                   "AlertTonesTableVC"};
    /// The tones in the order of the rows.
    static const std::vector<std::string>& toneOrder();

    AlertTonesTableVC();
    ~AlertTonesTableVC() override;
    std::string className() const override { return "AlertTonesTableVC"; }

    /// The preview playing or last played.
    std::shared_ptr<platform::components::AudioPlayer> player;

    /// Reloads the table on a later main-queue turn; callable from any queue.
    virtual void reloadTable();
    /// Plays the tone's sound resource ("<tone>.caf"); nothing when there is none.
    virtual void playPreview(const std::string& tone);
    /// The user picked the row.
    void selectTone(const platform::ui::IndexPath& indexPath);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView& table,
                                              std::size_t section) override;
    std::optional<std::string> titleForFooter(platform::ui::TableView& table,
                                              std::size_t section) override;
    /// The volume row is as tall as its cell: label above, slider below.
    std::optional<double> heightForRow(platform::ui::TableView& table,
                                       const platform::ui::IndexPath& indexPath) override;

  private:
    std::vector<platform::core::ObservationToken> observations_;
};

/// Registers the picker's scene in the main storyboard.
void registerAlertTonesScreen();

}  // namespace riri
