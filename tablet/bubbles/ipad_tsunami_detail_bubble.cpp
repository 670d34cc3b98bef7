/*
 * Builds the tsunami bubble in code and fills it from `event`. loadView lays out fixed frames in a
 * 470 by 500 view and wires the single toolbar button. viewDidLoad always sets English
 * accessibility languages and the button's labels, but styles and fills only when an event is set.
 * viewDidAppear turns scrolling on once the popover is on screen. The link button closes the
 * bubble and opens the bulletin's page through the detail map found at construction.
 */
#include "tablet/bubbles/ipad_tsunami_detail_bubble.hpp"

#include <cmath>

#include "app/riridodori_singleton.hpp"
#include "model/date_texts.hpp"
#include "model/location_texts.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/case_mapping.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/time_zone_abbreviation.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/location/geodesy.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Turns kilometres into miles in distanceText.
constexpr double kMilesPerKilometre = 0.621371192;
constexpr double kTsunamiBubbleWidth = 470;
constexpr double kTsunamiBubbleHeight = 500;
// The inner width used for the content frames is 470 - 2 × 16 = 438.
constexpr double kMargin = 16;
/// Where the agency label sits in the bubble's layout; short agencies move right.
const graphics::Rect kSourceFrame(kTsunamiBubbleWidth - kMargin - 90, 14, 90, 20);

// Creates a T with the frame, adds it under `parent` and returns it so the caller can store it in
// an outlet.
template <class T>
std::shared_ptr<T> addTo(ui::View& parent, const graphics::Rect& frame) {
    auto view = std::make_shared<T>(frame);
    parent.addSubview(view);
    return view;
}

// Does nothing when the label is gone or the color name is not found.
void colour(const std::weak_ptr<ui::Label>& outlet, const char* name) {
    auto label = outlet.lock();
    auto color = graphics::Color::named(name);
    if (label && color) {
        label->setTextColor(*color);
    }
}

}  // namespace

iPadTsunamiDetailBubble::iPadTsunamiDetailBubble() : detailvc(findDetailMap()) {}

// Returns empty when there is no user position or the distance is not finite. For example, 12,345
// m gives "12.3km" in metric, and in miles 12.345 × 0.621371192 ≈ 7.67, which gives "7.7mi".
std::string iPadTsunamiDetailBubble::distanceText(
    const std::optional<platform::location::Location>& user,
    const platform::location::Coordinate& bulletin, bool metric) {
    if (!user) {
        return {};
    }
    const double metres = platform::location::distanceMeters(user->coordinate, bulletin);
    if (!std::isfinite(metres)) {
        return {};
    }
    const double value = metric ? metres / 1000 : metres / 1000 * kMilesPerKilometre;
    return core::formatText("%.1f%@", {value, core::localized(metric ? "km" : "mi")});
}

void iPadTsunamiDetailBubble::loadView() {
    auto root =
        std::make_shared<ui::View>(graphics::Rect(0, 0, kTsunamiBubbleWidth, kTsunamiBubbleHeight));
    const double inner = kTsunamiBubbleWidth - 2 * kMargin;
    auto flagView = std::make_shared<ui::ImageView>(graphics::Rect(kMargin, 16, 22, 15));
    root->addSubview(flagView);
    flag = flagView;
    // Starts past the flag at x 46 and is 308 wide, leaving room for the agency label.
    messageType = addTo<ui::Label>(*root, graphics::Rect(kMargin + 30, 12, inner - 130, 22));
    source = addTo<ui::Label>(*root, kSourceFrame);
    distretto = addTo<ui::Label>(*root, graphics::Rect(kMargin, 38, inner, 22));
    auto icon = std::make_shared<ui::ImageView>(graphics::Rect(kMargin, 66, 14, 14));
    root->addSubview(icon);
    distIcon = icon;
    distance = addTo<ui::Label>(*root, graphics::Rect(kMargin + 20, 64, 120, 18));
    // Starts at x 166, to the right of the 120-wide distance label, and is 288 wide.
    coords = addTo<ui::Label>(*root, graphics::Rect(kMargin + 150, 64, inner - 150, 18));
    timestamp = addTo<ui::Label>(*root, graphics::Rect(kMargin, 86, inner - 60, 18));
    // Right-aligned in the row: x = 470 - 16 - 55 = 399.
    auto zone =
        addTo<ui::Label>(*root, graphics::Rect(kTsunamiBubbleWidth - kMargin - 55, 86, 55, 18));
    // Zones without a short name are written as an offset ("GMT+5:30"): the text shrinks to fit.
    zone->setAdjustsFontSizeToFitWidth(true);
    zone->setMinimumScaleFactor(0.6);
    timeDescLabel = zone;
    hairline = addTo<ui::View>(*root, graphics::Rect(kMargin, 110, inner, 0.5));
    auto text =
        addTo<ui::TextView>(*root, graphics::Rect(kMargin, 116, inner, kTsunamiBubbleHeight - 160));
    text->setEditable(false);
    textView = text;
    auto bar = std::make_shared<ui::Toolbar>();
    bar->setFrame(graphics::Rect(0, kTsunamiBubbleHeight - 44, kTsunamiBubbleWidth, 44));
    root->addSubview(bar);
    theToolbar = bar;
    // The official page shows the event detail's page icon; a system item would read as its
    // name ("Action") where no system icon is drawn.
    if (auto pageIcon = graphics::Image::named("noun_642740")) {
        linkButton_ = std::make_shared<ui::BarButtonItem>(*pageIcon);
    } else {
        linkButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::action);
    }
    // Calls shared_from_this, so loadView needs the bubble already held by a std::shared_ptr.
    std::weak_ptr<iPadTsunamiDetailBubble> weak =
        std::static_pointer_cast<iPadTsunamiDetailBubble>(shared_from_this());
    linkButton_->setAction([weak](ui::BarButtonItem&) {
        if (auto bubble = weak.lock()) {
            bubble->openExternalLink();
        }
    });
    // The toolbar's single item; linkButton_ is the bubble's strong reference to it, and the
    // outlet is weak.
    bar->setItems({linkButton_});
    openExternalLinkBtn = linkButton_;
    setView(root);
}

void iPadTsunamiDetailBubble::viewDidLoad() {
    ViewController::viewDidLoad();
    if (auto text = textView.lock()) {
        text->setAccessibilityLanguage("en");
    }
    // Only these two labels and the text view are marked English; the other labels keep their
    // default language.
    for (const auto& weak : {messageType, distretto}) {
        if (auto label = weak.lock()) {
            label->setAccessibilityLanguage("en");
        }
    }
    if (auto button = openExternalLinkBtn.lock()) {
        button->setAccessibilityLabel(core::localized("webpage for event"));
        button->setAccessibilityHint(core::localized("open event source official webpage"));
    }
    // The accessibility text above is set even without an event; styling, content and size are
    // not.
    if (!event) {
        return;
    }
    style();
    fill();
    setPreferredContentSize(graphics::Size{kTsunamiBubbleWidth, kTsunamiBubbleHeight});
}

void iPadTsunamiDetailBubble::style() {
    // Color lookups go straight to the views here, while colour() skips names that are not found.
    const auto named = [](const char* name) { return graphics::Color::named(name); };
    colour(timeDescLabel, "lightLabelSecondary");
    colour(distance, "lightLabelSecondary");
    if (auto icon = distIcon.lock()) {
        icon->setTintColor(named("lightLabelSecondary"));
    }
    colour(coords, "darkLabel");
    colour(messageType, "darkLabel");
    colour(timestamp, "darkLabel");
    colour(distretto, "themedLabel");
    if (auto label = source.lock()) {
        label->setBackgroundColor(named("lightLabel"));
        label->setTextColor(graphics::Color::secondarySystemBackground());
    }
    if (auto text = textView.lock()) {
        text->setBackgroundColor(named("tableBackground"));
    }
    if (auto line = hairline.lock()) {
        line->setBackgroundColor(named("tableHeadLine"));
    }
    if (auto bar = theToolbar.lock()) {
        bar->setBarTintColor(named("popoverNavBarTint"));
        bar->setTintColor(named("popoverNavTint"));
    }
    if (auto root = view()) {
        root->setBackgroundColor(named("tableBackground"));
    }
    if (auto button = openExternalLinkBtn.lock()) {
        button->setTintColor(named("popoverNavTint"));
    }
}

void iPadTsunamiDetailBubble::fill() {
    // Dereferences `event`, which viewDidLoad checks before calling fill.
    const auto& shown = *event;
    if (auto label = distretto.lock()) {
        label->setText(shown.location);
    }
    if (auto label = messageType.lock()) {
        label->setText(core::uppercased(shown.eventTitle));
    }
    if (auto text = textView.lock()) {
        // Laid out whole first; scrolling comes on once the popover is on screen.
        text->setScrollEnabled(false);
        graphics::TextAttributes attributes;
        // Falls back to the system monospaced font when Courier is not available.
        attributes.font =
            graphics::Font::named("Courier", 14).value_or(graphics::Font::monospacedSystemFont(14));
        attributes.foregroundColor = graphics::Color::named("darkLabel");
        text->setAttributedText(graphics::AttributedString(shown.desc, attributes));
    }
    if (auto label = timestamp.lock()) {
        label->setText(niceDateWithSecsNoTZ24(shown.timestamp,
                                              core::PlatformSettings::current().localeIdentifier));
    }
    if (auto label = source.lock()) {
        label->setText(core::uppercased(shown.agency));
        // Agencies of up to four characters shift right by 30 and narrow by 30. fill runs once per
        // view load, so the shift is applied once.
        if (shown.agency.size() <= 4) {
            auto frame = label->frame();
            frame.origin.x += 30;
            frame.size.width -= 30;
            label->setFrame(frame);
        }
    }
    // The position is read once; without one the distance text is empty and its icon is hidden.
    const auto user = position.location();
    if (auto label = distance.lock()) {
        label->setText(distanceText(user, shown.coordinate, RiridodoriSingleton::usesMetric()));
    }
    if (auto icon = distIcon.lock()) {
        icon->setHidden(!user);
    }
    if (auto label = coords.lock()) {
        // A Location carrying only the bulletin's coordinate, as latLongString takes a Location.
        platform::location::Location place;
        place.coordinate = shown.coordinate;
        label->setText(latLongString(place));
    }
    if (auto label = timeDescLabel.lock()) {
        // The zone abbreviation is taken for the current time, when the view fills.
        label->setText(core::timeZoneAbbreviation(core::now()));
    }
    // The flag is set only when there is a code; its image name is the lowercased code plus
    // ".png".
    if (auto flagView = flag.lock(); flagView && shown.geocode_cc) {
        flagView->setImage(graphics::Image::named(
            core::formatText("%@.png", {core::asciiLowercased(*shown.geocode_cc)})));
        flagView->layer().borderColor = graphics::Color::named("lightLabelSecondary");
        flagView->layer().borderWidth = 0.5;
    }
    if (auto button = openExternalLinkBtn.lock()) {
        // Without a link the button stays disabled, so openExternalLink is not reached through it.
        button->setEnabled(shown.link.has_value());
    }
}

void iPadTsunamiDetailBubble::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (auto text = textView.lock()) {
        // Turning scrolling on here matches fill, which laid the text out with scrolling off.
        // Flashing the indicators shows whether the bulletin runs past the view.
        text->setScrollEnabled(true);
        text->flashScrollIndicators();
    }
}

void iPadTsunamiDetailBubble::openExternalLink() {
    // Keep the bulletin: deselecting the marker closes this bubble.
    const auto shown = event;
    const auto map = detailvc.lock();
    if (!map) {
        return;
    }
    // Closes the bubble first. The link is then opened only if the kept bulletin has one.
    map->deselectCurrentAnnotation();
    if (shown && shown->link) {
        map->presentWebBrowser(*shown->link);
    }
}

}  // namespace riri
