#pragma once

#include <memory>

#include "platform/ui/image_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The extras screen: its title is a picture of the application's name, translated for the
/// languages that have their own picture.
class ExtraVC : public platform::ui::ViewController {
  public:
    std::string className() const override { return "ExtraVC"; }

    std::weak_ptr<platform::ui::ImageView> title_localized;

    void viewDidLoad() override;
};

}  // namespace riri
