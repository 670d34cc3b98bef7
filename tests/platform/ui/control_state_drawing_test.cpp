// A control shows its state: each change of selected, highlighted or enabled draws other
// pixels, and changing it back draws the first picture again.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/switch.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

// Checks that controls redraw when their state changes, by rendering each control to a Cairo image
// surface and comparing the raw bytes. Each case builds a fresh control and takes a snapshot. It
// then flips one state through a `Control` member-function pointer and expects different bytes,
// then flips the state back and expects the first bytes exactly. Buttons carry either a picture or
// a title, some with a separate look for the selected state. A second test checks that pressing a
// selected button leaves its selected picture as it is.
class ControlStateDrawingTest : public UiTest {};

// Renders at scale 1 and copies stride × height bytes, so any row padding is compared too; a null
// or empty image gives an empty vector, which the test rejects before comparing anything.
std::vector<std::uint8_t> pixelsOf(Control& control) {
    const auto image = Renderer::render(control, 1);
    if (!image || image->isEmpty()) {
        return {};
    }
    cairo_surface_t* surface = image->surface();
    // Flushing pushes pending drawing into the surface memory before its bytes are read.
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const auto size = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                      static_cast<std::size_t>(cairo_image_surface_get_height(surface));
    return {data, data + size};
}

std::shared_ptr<Button> pictureButton(bool withSelectedPicture) {
    auto button = std::make_shared<Button>(graphics::Rect(0, 0, 45, 45), ButtonType::custom);
    button->setImage(graphics::Image::named("noun-people-71659"));
    // Only some cases get a picture for the selected state; the disabled case uses the button
    // without one.
    if (withSelectedPicture) {
        button->setImage(graphics::Image::named("noun-people-71659-inverted"),
                         controlStateSelected);
    }
    return button;
}

std::shared_ptr<Button> titleButton(ButtonType type) {
    auto button = std::make_shared<Button>(graphics::Rect(0, 0, 80, 30), type);
    button->setTitle(std::string("Search"));
    // Only custom buttons get explicit title colours, one for normal and another for selected; the
    // system-type button keeps whatever its type draws.
    if (type == ButtonType::custom) {
        button->setTitleColor(graphics::Color::white());
        button->setTitleColor(graphics::Color(1, 0.6, 0, 1), controlStateSelected);
    }
    return button;
}

TEST_F(ControlStateDrawingTest, EveryStateChangeDrawsAnotherPicture) {
    using Set = void (Control::*)(bool);
    struct Case {
        std::string name;
        std::function<std::shared_ptr<Control>()> make;
        Set set;
        // `changed` is the value passed first, meant to move the control away from its starting
        // look; its negation is expected to restore that look.
        bool changed;
    };
    const std::vector<Case> cases = {
        {"picture button selected", [] { return pictureButton(true); }, &Control::setSelected,
         true},
        {"picture button pressed", [] { return pictureButton(true); }, &Control::setHighlighted,
         true},
        {"picture button disabled", [] { return pictureButton(false); }, &Control::setEnabled,
         false},
        {"title button selected", [] { return titleButton(ButtonType::custom); },
         &Control::setSelected, true},
        {"title button disabled", [] { return titleButton(ButtonType::custom); },
         &Control::setEnabled, false},
        {"system title button disabled", [] { return titleButton(ButtonType::system); },
         &Control::setEnabled, false},
        {"slider disabled",
         [] {
             auto slider = std::make_shared<Slider>();
             slider->setValue(0.5F);
             return slider;
         },
         &Control::setEnabled, false},
        {"switch disabled", [] { return std::make_shared<Switch>(); }, &Control::setEnabled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = c.make();
        const auto before = pixelsOf(*control);
        ASSERT_FALSE(before.empty());
        ((*control).*c.set)(c.changed);
        const auto after = pixelsOf(*control);
        EXPECT_NE(before, after);
        ((*control).*c.set)(!c.changed);
        // Restoring the state must reproduce the starting bytes exactly, so any look left behind
        // by the change fails here.
        EXPECT_EQ(pixelsOf(*control), before);
    }
}

TEST_F(ControlStateDrawingTest, APressedSelectedButtonKeepsItsSelectedPicture) {
    auto button = pictureButton(true);
    button->setSelected(true);
    const auto selected = pixelsOf(*button);
    // A press fades only a picture that has no look of its own for the state.
    button->setHighlighted(true);
    // Byte-for-byte equality with the selected snapshot shows that highlighting added no fade over
    // the selected picture.
    EXPECT_EQ(pixelsOf(*button), selected);
}

}  // namespace
}  // namespace platform::ui
