#pragma once

#include <memory>
#include <string>

#include "platform/graphics/font.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace riri {

/// The layout of a fact page: a view as wide as the screen and as high as the panel's page
/// area, with title labels (small, upper-case) and value labels placed in it.
struct DetailPageLayout {
    static constexpr double kHeight = 130;

    DetailPageLayout();
    double width() const { return view->bounds().width(); }
    std::shared_ptr<platform::ui::Label> title(double x, double y, double width,
                                               const std::string& text);
    std::shared_ptr<platform::ui::Label> value(double x, double y, double width, double height,
                                               const platform::graphics::Font& font, int lines = 1);

    std::shared_ptr<platform::ui::View> view;
};

}  // namespace riri
