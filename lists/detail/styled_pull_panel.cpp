#include "lists/detail/styled_pull_panel.hpp"

#include "platform/graphics/image.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/image_view.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {
constexpr int kPullDownTag = 1;
constexpr int kPullUpTag = 2;
constexpr double kPictureHeight = 195;
}  // namespace

int StyledPullPanel::pictureSizeKey(double screenWidth) {
    if (screenWidth == 320 || screenWidth == 375 || screenWidth == 414) {
        return static_cast<int>(screenWidth);
    }
    if (screenWidth == 390 || screenWidth == 393) {
        return 390;
    }
    return 428;
}

StyledPullPanel::StyledPullPanel(const graphics::Rect& frame) : PullPanel(frame) {
    const double width = graphics::Screen::main().bounds.width();
    const std::string key = std::to_string(pictureSizeKey(width));
    const auto addPicture = [&](const std::string& name, int tag, bool hidden) {
        auto picture = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, width, kPictureHeight));
        picture->setContentMode(ui::ContentMode::scaleToFill);
        picture->setAutoresizingMask(ui::flexibleWidth);
        picture->setImage(graphics::Image::named(name));
        picture->setTag(tag);
        picture->setHidden(hidden);
        addSubview(picture);
    };
    addPicture("pulldown-" + key + ".png", kPullDownTag, false);
    addPicture("pullup-" + key + ".png", kPullUpTag, true);
}

void StyledPullPanel::setDown() {
    if (auto down = viewWithTag(kPullDownTag)) {
        down->setHidden(false);
    }
    if (auto up = viewWithTag(kPullUpTag)) {
        up->setHidden(true);
    }
}

void StyledPullPanel::setUp() {
    if (auto down = viewWithTag(kPullDownTag)) {
        down->setHidden(true);
    }
    if (auto up = viewWithTag(kPullUpTag)) {
        up->setHidden(false);
    }
}

std::shared_ptr<ui::View> PullDownSubview::hitTest(graphics::Point point) {
    auto hit = View::hitTest(point);
    if (point.y >= 60 && point.y <= 140) {
        return hit;
    }
    return nullptr;
}

}  // namespace riri
