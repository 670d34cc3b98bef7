#pragma once

#include "platform/components/action_sheet_controller.hpp"

namespace riri {

/// The action sheet of the catalogue-search menu.
class QuakeActionController : public platform::components::ActionSheetController {
  public:
    std::string className() const override { return "QuakeActionController"; }
};

}  // namespace riri
