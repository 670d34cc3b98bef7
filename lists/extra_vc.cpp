/*
 * Sets up the extras screen with a named background colour and a picture title in the navigation
 * bar. That title view is kept weakly in title_localized and handed to applyLocalizedTitle, which
 * may swap in a translated picture.
 */
#include "lists/extra_vc.hpp"

#include "lists/localized_title.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

void ExtraVC::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::graphics::Color::named("tableBackground"));
    // The screen's own picture, which the translated one replaces.
    auto title = std::make_shared<platform::ui::ImageView>();
    title->setImage(platform::graphics::Image::named("riridodori-title"));
    navigationItem().titleView = title;
    title_localized = title;
    applyLocalizedTitle(title_localized);
}

}  // namespace riri
