#pragma once

#include <memory>
#include <string>

#include "app/device_position.hpp"
#include "model/ingv_event.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The first fact page of an event: magnitude and type, depth, date and time with the zone,
/// time since, distance from the user, coordinates, source agency, the uncertainties and a
/// warning for unreviewed events. Filled once, when the view loads.
class QuakeDetailViewController : public platform::ui::ViewController {
  public:
    std::string className() const override { return "QuakeDetailViewController"; }
    /// The device's position; whoever opens the screen may hand over another.
    DevicePosition position = DevicePosition::application();

    std::shared_ptr<const INGVEvent> event;
    std::weak_ptr<platform::ui::Label> magnitudeTitle;
    std::weak_ptr<platform::ui::Label> depthTitle;
    std::weak_ptr<platform::ui::Label> timestampTitle;
    std::weak_ptr<platform::ui::ImageView> distIcon;
    std::weak_ptr<platform::ui::Label> timeDescLabel;
    std::weak_ptr<platform::ui::Label> distance;
    std::weak_ptr<platform::ui::Label> magnitude;
    std::weak_ptr<platform::ui::Label> mt;
    std::weak_ptr<platform::ui::Label> depth;
    std::weak_ptr<platform::ui::Label> coords;
    std::weak_ptr<platform::ui::Label> coordsLabel;
    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::Label> timeago;
    std::weak_ptr<platform::ui::Label> source;
    std::weak_ptr<platform::ui::Label> merr;
    std::weak_ptr<platform::ui::Label> herr;
    std::weak_ptr<platform::ui::Label> derr;
    std::weak_ptr<platform::ui::Label> warning;

    void loadView() override;
    void viewDidLoad() override;

    /// The source label's frame moved 30 points right and made 30 narrower for agencies of
    /// at most four letters.
    static constexpr double kShortAgencyShift = 30;
};

}  // namespace riri
