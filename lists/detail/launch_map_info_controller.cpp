/*
 * Builds and runs the small information popover: `loadView` makes a fixed 320×160 view with a
 * title, a four-line description and a link label, and keeps only weak pointers to them.
 * `viewDidLoad` colours and fills those labels from `theTitle` and `theDescription`, turns the
 * link label into a tappable attributed link to `helpLinkAddress()`, and attaches a tap
 * recognizer. A tap goes to `handleTapOnLabel`, which finds the delegate. If the delegate is
 * itself a view controller, it dismisses what it presented and opens the link once that finishes;
 * otherwise it opens the link at once.
 */
#include "lists/detail/launch_map_info_controller.hpp"

#include "lists/detail/share_addresses.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/attributed_string.hpp"
#include "platform/ui/gesture_recognizer.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

void LaunchMapInfoController::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 160));
    // Each label is owned by the root view through `addSubview`; the controller's fields are weak,
    // so a label lives only as long as the view holds it.
    auto add = [&root](graphics::Rect frame, graphics::Font font, int lines) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setFont(font);
        label->setNumberOfLines(lines);
        root->addSubview(label);
        return label;
    };
    titleLabel = add(graphics::Rect(16, 14, 288, 22),
                     graphics::Font::systemFont(17, graphics::FontWeight::semibold), 1);
    descriptionLabel = add(graphics::Rect(16, 42, 288, 72), graphics::Font::systemFont(14), 4);
    linkLabel = add(graphics::Rect(16, 122, 288, 22), graphics::Font::systemFont(14), 1);
    setView(root);
}

std::string LaunchMapInfoController::helpLinkAddress() const {
    const auto languages = core::PlatformSettings::current().preferredLanguages;
    // The platform always lists a language; "en" stands in should the list be empty.
    const std::string language = languages.empty() ? "en" : languages.front();
    const bool dark = traitCollection().userInterfaceStyle == graphics::UserInterfaceStyle::dark;
    // Example: first language "it" in dark style gives
    // "<site>/app_html/about.php?lang=it&dark=true#feltmaps". In light style the `dark` parameter
    // is present but empty.
    return makerWebSite() + "/app_html/about.php?lang=" + language +
           "&dark=" + (dark ? "true" : "") + "#feltmaps";
}

void LaunchMapInfoController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(catalogColor("whiteOrBlack"));
    auto title = titleLabel.lock();
    auto description = descriptionLabel.lock();
    auto link = linkLabel.lock();
    if (title) {
        title->setTextColor(catalogColor("themedLabel"));
        title->setText(theTitle);
    }
    if (description) {
        description->setTextColor(catalogColor("darkLabelSecondary"));
        description->setText(theDescription);
    }
    // Without a link label there is nothing to make tappable, so no link text or recognizer is set
    // up.
    if (!link) {
        return;
    }
    link->setTextColor(graphics::Color::link());
    const std::string text = core::localized("further info");
    link->setText(text);
    graphics::TextAttributes attributes;
    // This address is fixed when the view loads; the tap builds the address again, so a style
    // change made later still reaches the opened link.
    attributes.link = helpLinkAddress();
    link->setAttributedText(graphics::AttributedString(text, attributes));
    link->setUserInteractionEnabled(true);
    // `shared_from_this` requires the controller to be owned by a `shared_ptr`. Capturing it
    // weakly keeps the label's recognizer from holding the controller alive.
    std::weak_ptr<LaunchMapInfoController> weak =
        std::static_pointer_cast<LaunchMapInfoController>(shared_from_this());
    link->addGestureRecognizer(std::make_shared<ui::GestureRecognizer>(
        ui::GestureKind::tap, [weak](ui::GestureRecognizer& recognizer) {
            if (auto info = weak.lock()) {
                info->handleTapOnLabel(recognizer.shared_from_this());
            }
        }));
}

void LaunchMapInfoController::handleTapOnLabel(const std::any&) {
    const std::string address = helpLinkAddress();
    auto listener = delegate.lock();
    if (!listener) {
        return;
    }
    // The completion captures `listener` and `address` by value, so the link opens after the
    // dismissal animation even if this controller is gone by then.
    auto* presenter = dynamic_cast<ui::ViewController*>(listener.get());
    if (presenter == nullptr) {
        listener->openExternalLink(address);
        return;
    }
    presenter->dismiss(true, [listener, address] { listener->openExternalLink(address); });
}

}  // namespace riri
