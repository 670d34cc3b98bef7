#pragma once

#include <memory>
#include <string>

#include "model/ingv_event.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The second fact page of an event: population near the epicentre, Flinn-Engdahl region,
/// review status, and the phase and station counts. Filled once, when the view loads.
class QuakeDetailViewController2 : public platform::ui::ViewController {
  public:
    std::string className() const override { return "QuakeDetailViewController2"; }

    std::shared_ptr<const INGVEvent> event;
    std::weak_ptr<platform::ui::Label> populationLabel;
    std::weak_ptr<platform::ui::Label> flinnEngdahlRegion;
    std::weak_ptr<platform::ui::Label> reviewStatus;
    std::weak_ptr<platform::ui::Label> phaseAndStationsCount;
    std::weak_ptr<platform::ui::Label> populationTitle;
    std::weak_ptr<platform::ui::Label> flinnEngdahlTitle;
    std::weak_ptr<platform::ui::Label> reviewStatusTitle;
    std::weak_ptr<platform::ui::Label> phaseAndStationsTitle;

    void loadView() override;
    void viewDidLoad() override;
};

}  // namespace riri
