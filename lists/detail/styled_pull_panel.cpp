#include "lists/detail/styled_pull_panel.hpp"

#include <cmath>

#include "platform/graphics/image.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/image_view.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {
constexpr int kPullDownTag = 1;
constexpr int kPullUpTag = 2;
constexpr double kPictureHeight = 195;
/// What must keep its shape in a pull picture: the rounded corners at the ends and the tab's
/// chevron and grip in the middle; between them the picture is the same in every column.
constexpr double kPictureEnd = 24;
constexpr double kPictureMiddleHalf = 40;

/// `picture` drawn `width` wide with its ends and middle at their own size, the plain bands
/// between them stretched or narrowed; the picture scaled when the width leaves no band.
graphics::Image fittedPicture(const graphics::Image& picture, double width) {
    const graphics::Size size = picture.size();
    const double fixed = 2 * (kPictureEnd + kPictureMiddleHalf);
    if (std::abs(size.width - width) < 0.5 || width <= fixed || size.width <= fixed) {
        return picture;
    }
    auto fitted = graphics::ImageContext::render(
        {width, size.height}, false, picture.scale(), [&](graphics::GraphicsContext& context) {
            // Each piece: where it comes from in the picture, where it goes.
            const auto piece = [&](double fromX, double fromWidth, double toX, double toWidth) {
                const double stretch = toWidth / fromWidth;
                context.saveGState();
                context.clipToRect(graphics::Rect(toX, 0, toWidth, size.height));
                context.drawImage(picture, graphics::Rect(toX - fromX * stretch, 0,
                                                          size.width * stretch, size.height));
                context.restoreGState();
            };
            const double band = size.width / 2 - kPictureMiddleHalf - kPictureEnd;
            const double toBand = width / 2 - kPictureMiddleHalf - kPictureEnd;
            piece(0, kPictureEnd, 0, kPictureEnd);
            piece(kPictureEnd, band, kPictureEnd, toBand);
            piece(size.width / 2 - kPictureMiddleHalf, 2 * kPictureMiddleHalf,
                  width / 2 - kPictureMiddleHalf, 2 * kPictureMiddleHalf);
            piece(size.width / 2 + kPictureMiddleHalf, band, width / 2 + kPictureMiddleHalf,
                  toBand);
            piece(size.width - kPictureEnd, kPictureEnd, width - kPictureEnd, kPictureEnd);
        });
    if (!fitted) {
        return picture;
    }
    return picture.name() ? fitted->withName(*picture.name()) : *fitted;
}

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

std::array<std::string, 2> StyledPullPanel::pictureNames(double screenWidth) {
    const std::string key = std::to_string(pictureSizeKey(screenWidth));
    return {"pulldown-" + key + ".png", "pullup-" + key + ".png"};
}

StyledPullPanel::StyledPullPanel(const graphics::Rect& frame) : PullPanel(frame) {
    const double width = graphics::Screen::main().bounds.width();
    const auto [down, up] = pictureNames(width);
    const auto addPicture = [&](const std::string& name, int tag, bool hidden) {
        auto picture = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, width, kPictureHeight));
        picture->setContentMode(ui::ContentMode::scaleToFill);
        picture->setAutoresizingMask(ui::flexibleWidth);
        if (auto image = graphics::Image::named(name)) {
            picture->setImage(fittedPicture(*image, width));
        }
        picture->setTag(tag);
        picture->setHidden(hidden);
        addSubview(picture);
    };
    addPicture(down, kPullDownTag, false);
    addPicture(up, kPullUpTag, true);
}

void StyledPullPanel::layoutSubviews() {
    PullPanel::layoutSubviews();
    // A panel made wider or narrower keeps its tab's shape: the pictures are drawn again for
    // the new width from the named originals.
    for (const int tag : {kPullDownTag, kPullUpTag}) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(viewWithTag(tag));
        const auto shown = picture ? picture->image() : std::nullopt;
        if (!shown || !shown->name() ||
            std::abs(shown->size().width - picture->bounds().width()) < 0.5) {
            continue;
        }
        if (auto original = graphics::Image::named(*shown->name())) {
            picture->setImage(fittedPicture(*original, picture->bounds().width()));
        }
    }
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
