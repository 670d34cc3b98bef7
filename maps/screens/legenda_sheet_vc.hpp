#pragma once

#include <string>
#include <vector>

#include "platform/ui/view_controller.hpp"

namespace riri {

/// The legend of the map's layers: what each line, area and point means, and the credits of
/// the data the layers draw.
class LegendaSheetVC : public platform::ui::ViewController {
  public:
    std::string className() const override { return "LegendaSheetVC"; }
    void loadView() override;

    /// The credit lines shown under the legend, one per data source.
    static std::vector<std::string> creditLines();
};

}  // namespace riri
