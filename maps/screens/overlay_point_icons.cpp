#include "maps/screens/overlay_point_icons.hpp"

#include <map>
#include <mutex>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/screen.hpp"

namespace riri {

namespace graphics = platform::graphics;

namespace {

constexpr double kSide = 18.0;

graphics::Image drawnIcon(const std::string& name) {
    graphics::ImageContext canvas({kSide, kSide}, false, graphics::Screen::main().scale);
    auto& context = canvas.context();
    context.beginPath();
    if (name.find("volcano") != std::string::npos) {
        context.setFillColor(graphics::Color{0.55, 0.27, 0.07, 1});
        context.moveTo({kSide / 2, 2});
        context.addLineTo({kSide - 2, kSide - 3});
        context.addLineTo({2, kSide - 3});
        context.closePath();
    } else if (name.find("nuclear") != std::string::npos) {
        context.setFillColor(graphics::Color{1.0, 0.8, 0.0, 1});
        context.addEllipse({2, 2, kSide - 4, kSide - 4});
    } else if (name.find("dam") != std::string::npos) {
        context.setFillColor(graphics::Color{0.1, 0.3, 0.8, 1});
        context.addRect({2, kSide / 2 - 3, kSide - 4, 6});
    } else {
        context.setFillColor(graphics::Color{0.5, 0.5, 0.5, 1});
        context.addEllipse({5, 5, kSide - 10, kSide - 10});
    }
    context.fillPath();
    context.setStrokeColor(graphics::Color{0, 0, 0, 0.6});
    context.setLineWidth(1);
    return canvas.image().value_or(graphics::Image::animated({}, 0));
}

}  // namespace

graphics::Image overlayPointIcon(const std::string& imageName) {
    if (auto artwork = graphics::Image::named(imageName)) {
        return *artwork;
    }
    static std::mutex mutex;
    static std::map<std::string, graphics::Image> drawn;
    std::lock_guard lock(mutex);
    auto found = drawn.find(imageName);
    if (found == drawn.end()) {
        found = drawn.emplace(imageName, drawnIcon(imageName)).first;
    }
    return found->second;
}

}  // namespace riri
