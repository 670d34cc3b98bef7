#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The legend of the map's layers: what each line, area and point means, and the credits of
/// the data the layers draw.
class LegendaSheetVC : public platform::ui::ViewController {
  public:
    std::string className() const override { return "LegendaSheetVC"; }
    void loadView() override;
    /// The credits wrap to the sheet's width, which is known only once it is shown.
    void viewWillLayoutSubviews() override;

    /// The credit lines shown under the legend, one per data source.
    static std::vector<std::string> creditLines();

  private:
    double creditsTop_ = 0;
    std::vector<std::shared_ptr<platform::ui::Label>> credits_;
};

}  // namespace riri
