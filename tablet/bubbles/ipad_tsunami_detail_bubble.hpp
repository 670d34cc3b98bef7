#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/device_position.hpp"
#include "maps/annotations/tsunami_bubble.hpp"
#include "platform/location/location.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_controller.hpp"
#include "tablet/bubbles/detail_map_actions.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"

namespace riri {

/// The popover a tablet shows next to a selected tsunami marker: message type, place, flag,
/// distance from the user, coordinates, time, agency and the bulletin text, with a toolbar
/// button that opens the bulletin's official page. The presenter sets `event` before the view
/// loads; the bubble does not refresh while shown.
///
/// Main queue only. Held by a std::shared_ptr.
class iPadTsunamiDetailBubble : public platform::ui::ViewController, public TsunamiStatementBubble {
  public:
    /// The detail map is the last controller of the split view at the window's root.
    iPadTsunamiDetailBubble();
    std::string className() const override { return "iPadTsunamiDetailBubble"; }
    /// The device's position; whoever opens the screen may hand over another.
    DevicePosition position = DevicePosition::application();

    std::weak_ptr<platform::ui::ImageView> distIcon;
    std::weak_ptr<platform::ui::Toolbar> theToolbar;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<platform::ui::Label> timeDescLabel;
    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::Label> messageType;
    std::weak_ptr<platform::ui::Label> distance;
    std::weak_ptr<platform::ui::Label> coords;
    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::TextView> textView;
    std::weak_ptr<platform::ui::Label> source;
    std::weak_ptr<platform::ui::BarButtonItem> openExternalLinkBtn;
    std::weak_ptr<platform::ui::View> hairline;
    /// The detail map found at creation; null outside the tablet's split view.
    std::weak_ptr<DetailMapActions> detailvc;

    /// "12.3km" or "7.7mi" (unit words localized) for the distance between the user and the
    /// bulletin; empty without a user position.
    static std::string distanceText(const std::optional<platform::location::Location>& user,
                                    const platform::location::Coordinate& bulletin, bool metric);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    /// Toolbar action: closes the bubble, then opens the bulletin's page on the detail map.
    void openExternalLink();

  private:
    void style();
    void fill();

    std::shared_ptr<platform::ui::BarButtonItem> linkButton_;
};

}  // namespace riri
