/*
 * Picks a translated title picture from the first preferred language and puts it into the title
 * view when both exist. Only the two-letter prefix counts, so "fr-CA" and "fr" both give
 * "riridodori-title-fr-ios11". Other languages, or an empty list, keep the default picture.
 */
#include "lists/localized_title.hpp"

#include "platform/core/platform_settings.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

std::optional<std::string> localizedTitleImageName(const std::vector<std::string>& languages) {
    if (languages.empty()) {
        return std::nullopt;
    }
    // substr stops at the string's end, so a prefix shorter than two characters is compared as it
    // is.
    const std::string language = languages.front().substr(0, 2);
    for (const char* translated : {"fr", "el", "zh"}) {
        if (language == translated) {
            return "riridodori-title-" + language + "-ios11";
        }
    }
    return std::nullopt;
}

void applyLocalizedTitle(const std::weak_ptr<platform::ui::ImageView>& titleView) {
    const auto name =
        localizedTitleImageName(platform::core::PlatformSettings::current().preferredLanguages);
    // The view is held weakly, so a title view that has already been released is skipped.
    auto view = titleView.lock();
    if (!name || !view) {
        return;
    }
    // A bundle without the translated picture keeps the screen's own.
    if (auto image = platform::graphics::Image::named(*name)) {
        view->setImage(std::move(image));
    }
}

}  // namespace riri
