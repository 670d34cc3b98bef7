/*
 * Serves the widget's strings, images, colours and network options from one resource bundle under
 * the main bundle's resources at "/extensions/Lumenfold". The bundle is opened once and lives for
 * the rest of the program. Images are cached by name, and the colour catalog is loaded on first
 * use.
 */
#include "widget/lumenfold_bundle.hpp"

#include <map>
#include <mutex>

#include "platform/graphics/color_catalog.hpp"

namespace riri {

namespace graphics = platform::graphics;

const platform::core::Bundle& lumenfoldBundle() {
    static const platform::core::Bundle bundle(platform::core::Bundle::main().resourcePath() +
                                               "/extensions/Lumenfold");
    return bundle;
}

std::string widgetLocalized(const std::string& key) {
    return lumenfoldBundle().localizedString(key);
}

std::optional<graphics::Image> widgetImage(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<graphics::Image>, std::less<>> cache;
    // One lock covers the lookup, the loading and the insert, so concurrent callers never load the
    // same name twice.
    std::lock_guard lock(mutex);
    if (auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    std::optional<graphics::Image> image;
    for (const auto& [suffix, scale] :
         {std::pair<const char*, double>{"@3x", 3.0}, {"@2x", 2.0}, {"", 1.0}}) {
        if (auto path =
                lumenfoldBundle().pathForResource(std::string(name) + suffix, "png", "images")) {
            image = graphics::Image::fromFile(*path, scale);
            if (image) {
                image = image->withName(std::string(name));
                break;
            }
        }
    }
    // Misses are cached too, so a missing picture is looked up on disk only once.
    cache.emplace(std::string(name), image);
    return image;
}

std::optional<graphics::Color> widgetColor(std::string_view name) {
    static std::once_flag once;
    static graphics::ColorCatalog catalog;
    // Loaded exactly once, even with concurrent callers; when the bundle has no colors.json, "-"
    // is passed as the path.
    std::call_once(once, [] {
        catalog.reload(lumenfoldBundle().pathForResource("colors", "json").value_or("-"));
    });
    return catalog.color(name);
}

WebServiceOptions widgetServiceOptions() {
    auto options = WebServiceOptions::extension();
    // The pointer stays valid because the bundle is a function-local static.
    options.bundle = &lumenfoldBundle();
    return options;
}

}  // namespace riri
