/*
 * Shows one tsunami statement: a map centred on it with a pulsing marker, its flag, place, date,
 * age and bulletin text, and a button to the bulletin's web page. loadView builds the views and
 * keeps weak pointers to them; viewDidLoad styles them, wires the button and fills everything when
 * statement is already set, and viewWillLayoutSubviews computes every frame from the safe area. As
 * map delegate the screen hands out the marker view, keeps it in cachedTsunamiAnnotationView,
 * re-adds its pulsator layer after rendering and region changes, and restarts the pulse on later
 * appearances.
 */
#include "lists/tsunami_detail_controller.hpp"

#include <algorithm>
#include <cmath>

#include "app/link_checks.hpp"
#include "lists/event_web_browser.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "model/date_texts.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/case_mapping.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_bar_appearance.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/toolbar.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;
using platform::components::WebBrowser;

namespace {

constexpr double kMargin = 16;
constexpr double kMapTop = 8;
constexpr double kMapHeight = 220;
/// The place, the date and the age above the bulletin.
constexpr double kTextsHeight = 26 + 18 + 18 + 8;
// Bulletin height the stacked layout keeps before shrinking the map; kTextsHeight is 70, the same
// 26 + 18 + 18 + 8 that viewWillLayoutSubviews adds to y.
constexpr double kMinimumTextHeight = 60;

std::optional<graphics::Color> themeColor(const char* name) {
    return graphics::Color::named(name);
}

// The bar appearance is set in viewDidLoad only from system version 15 on; earlier systems keep
// the navigation bar's own look.
bool newBarLooks() {
    return ui::Application::shared().isSystemVersionAtLeast(15);
}

}  // namespace

TsunamiDetailController::TsunamiDetailController() = default;

// Side, in map points, of the square shown around the statement, larger for the categories listed
// later; an unknown category gets 7,000,000, between advisory and warning.
double TsunamiDetailController::visibleSquareSide(const std::string& category) {
    if (category == "information") {
        return 1000000;
    }
    if (category == "watch") {
        return 3000000;
    }
    if (category == "advisory") {
        return 4000000;
    }
    if (category == "warning") {
        return 16000000;
    }
    return 7000000;
}

void TsunamiDetailController::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, 390, 844));
    root->setBackgroundColor(
        themeColor("tableBackground").value_or(graphics::Color::systemBackground()));
    // The frames are set in viewWillLayoutSubviews, for the space the screen gets.
    auto mapView = std::make_shared<map::MapView>(graphics::Rect(0, 0, 358, kMapHeight));
    root->addSubview(mapView);
    map = mapView;
    auto flagView = std::make_shared<ui::ImageView>();
    root->addSubview(flagView);
    flag = flagView;
    auto place = std::make_shared<ui::Label>();
    place->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    root->addSubview(place);
    locLabel = place;
    auto time = std::make_shared<ui::Label>();
    time->setFont(graphics::Font::systemFont(13));
    root->addSubview(time);
    timeLabel = time;
    auto age = std::make_shared<ui::Label>();
    age->setFont(graphics::Font::systemFont(13));
    root->addSubview(age);
    timeAgoLabel = age;
    auto text = std::make_shared<ui::TextView>();
    text->setEditable(false);
    text->setBackgroundColor(graphics::Color::clear());
    root->addSubview(text);
    textView = text;

    // The official page shows the event detail's page icon; a system item would read as its
    // name ("Action") where no system icon is drawn.
    if (auto pageIcon = graphics::Image::named("noun_642740")) {
        webButton_ = std::make_shared<ui::BarButtonItem>(*pageIcon);
    } else {
        webButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::action);
    }
    // webButton_ holds the item strongly; its action and enabled state are set in viewDidLoad and
    // fillFromStatement.
    webviewButton = webButton_;
    navigationItem().setRightBarButtonItem(webButton_);
    setView(root);
}

void TsunamiDetailController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (newBarLooks()) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = themeColor("navBarTint");
        appearance.titleTextAttributes.foregroundColor = themeColor("navTint");
        navigationItem().standardAppearance = appearance;
        navigationItem().scrollEdgeAppearance = appearance;
    }
    if (auto text = textView.lock()) {
        text->setAccessibilityLanguage("en");
    }
    if (auto label = locLabel.lock()) {
        label->setAccessibilityLanguage("en");
        if (auto color = themeColor("themedLabel")) {
            label->setTextColor(*color);
        }
    }
    // Each label gets the colour only when the named colour exists; otherwise it keeps its
    // default.
    for (const auto& weak : {timeLabel, timeAgoLabel}) {
        auto label = weak.lock();
        auto color = themeColor("darkLabelSecondary");
        if (label && color) {
            label->setTextColor(*color);
        }
    }
    // The action closure and the gesture delegate get a weak pointer, so the button, which the
    // screen itself holds, does not keep the screen alive.
    std::weak_ptr<TsunamiDetailController> weak =
        std::static_pointer_cast<TsunamiDetailController>(shared_from_this());
    if (webButton_) {
        webButton_->setAction([weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->openExternalLink();
            }
        });
        // Disabled until fillFromStatement finds a web address in the link, so a screen without a
        // statement never offers the page.
        webButton_->setEnabled(false);
    }
    if (statement) {
        fillFromStatement();
    }
    if (auto navigation = navigationController()) {
        navigation->interactivePopGestureRecognizer()->setDelegate(weak);
    }
}

// Requires statement to be set; it is dereferenced without a check here and in setUpMap.
void TsunamiDetailController::fillFromStatement() {
    const auto& shown = *statement;
    if (auto text = textView.lock()) {
        // Scrolling stays off until viewDidAppear turns it on and flashes the indicators.
        text->setScrollEnabled(false);
        graphics::TextAttributes attributes;
        attributes.font =
            graphics::Font::named("Courier", 14).value_or(graphics::Font::monospacedSystemFont(14));
        attributes.foregroundColor = themeColor("darkLabel");
        text->setAttributedText(graphics::AttributedString(shown.desc, attributes));
    }
    if (auto label = locLabel.lock()) {
        label->setText(shown.location);
    }
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTitleTextAttributes(navigationTitleAttributes(15));
    }
    setTitle(core::uppercased(shown.eventTitle));
    if (webButton_) {
        // A link that webAddress rejects leaves the button disabled; the accessibility texts are
        // set either way.
        webButton_->setEnabled(webAddress(shown.link).has_value());
        webButton_->setAccessibilityLabel(core::localized("webpage for event"));
        webButton_->setAccessibilityHint(core::localized("open event source official webpage"));
    }
    const auto& locale = core::PlatformSettings::current().localeIdentifier;
    if (auto label = timeLabel.lock()) {
        label->setText(niceDateWithSecsNoTZ24(shown.timestamp, locale));
    }
    if (auto label = timeAgoLabel.lock()) {
        label->setText(timeIntervalWithStartDate_localized(shown.timestamp, core::now()));
    }
    if (auto mapView = map.lock()) {
        setUpMap(*mapView);
    }
    if (auto flagView = flag.lock()) {
        if (shown.geocode_cc) {
            flagView->setImage(
                graphics::Image::named(core::asciiLowercased(*shown.geocode_cc) + ".png"));
            flagView->layer().borderColor = themeColor("lightLabelSecondary");
            flagView->layer().borderWidth = 0.5;
        } else {
            flagView->setImage(std::nullopt);
            flagView->layer().borderWidth = 0;
        }
    }
}

void TsunamiDetailController::setUpMap(map::MapView& mapView) {
    mapView.setDelegate(std::static_pointer_cast<TsunamiDetailController>(shared_from_this()));
    mapView.setRotateEnabled(false);
    mapView.setShowsUserLocation(false);
    // For example a "warning" shows a square 16,000,000 map points wide whose origin is the
    // statement's map point minus 8,000,000 on each axis.
    const double side = visibleSquareSide(statement->category);
    const auto centre = map::mapPointForCoordinate(statement->coordinate);
    mapView.setVisibleMapRect(
        map::MapRect{{centre.x - side / 2, centre.y - side / 2}, {side, side}}, false);
    mapView.layer().cornerRadius = 5;
    mapView.setClipsToBounds(true);
    // The annotation shares the statement, which is how viewForAnnotation recognises it through
    // statementOf.
    mapView.addAnnotation(std::make_shared<TsunamiAnnotation>(statement));
}

void TsunamiDetailController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The first appearance only records that it happened; on each later one the cached marker's
    // pulsator is started again.
    if (!once) {
        // The marker started its pulse when it was made.
        once = true;
    } else if (cachedTsunamiAnnotationView) {
        cachedTsunamiAnnotationView->pulsator()->start();
    }
    if (auto text = textView.lock()) {
        text->setScrollEnabled(true);
        text->flashScrollIndicators();
    }
}

void TsunamiDetailController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    // Inside the safe area (a turned phone's sensor housing); where the screen is wider than
    // tall, the map stands beside the texts so that the bulletin keeps room to scroll.
    const auto safe = root->safeAreaInsets();
    // The top inset is the safe area alone, while left, right and bottom add the 16-point margin.
    const graphics::Rect area = root->bounds().inset(
        {safe.top, safe.left + kMargin, safe.bottom + kMargin, safe.right + kMargin});
    const bool sideBySide = area.width() > area.height();
    // Side by side, the map takes the floor of 40% of the width, for example 320 of an 800-point
    // area, and the full height less kMapTop.
    const double mapWidth = sideBySide ? std::floor(area.width() * 0.4) : area.width();
    // Stacked, the map gives up height before the bulletin has less than a few lines.
    const double mapHeight =
        sideBySide ? std::max(0.0, area.height() - kMapTop)
                   : std::clamp(area.height() - kMapTop - 10 - kTextsHeight - kMinimumTextHeight,
                                0.0, kMapHeight);
    // Stacked, a 700-point area gives 700 − 8 − 10 − 70 − 60 = 552, clamped to 220; a 300-point
    // area gives a 152-point map, and below 148 points the map height is 0.
    if (auto mapView = map.lock()) {
        mapView->setFrame(graphics::Rect(area.x(), area.y() + kMapTop, mapWidth, mapHeight));
    }
    // Side by side the texts start 16 points right of the map; stacked they start at the area's
    // left edge, 10 points under the map.
    const double x = sideBySide ? area.x() + mapWidth + kMargin : area.x();
    const double width = std::max(0.0, area.maxX() - x);
    double y = sideBySide ? area.y() + kMapTop : area.y() + kMapTop + mapHeight + 10;
    if (auto flagView = flag.lock()) {
        flagView->setFrame(graphics::Rect(x, y + 4, 22, 15));
    }
    if (auto label = locLabel.lock()) {
        // Starts 30 points in, right of the 22-point flag.
        label->setFrame(graphics::Rect(x + 30, y, std::max(0.0, width - 30), 24));
    }
    y += 26;
    for (const auto& weak : {timeLabel, timeAgoLabel}) {
        if (auto label = weak.lock()) {
            label->setFrame(graphics::Rect(x, y, width, 18));
        }
        y += 18;
    }
    y += 8;  // kTextsHeight from the place's top
    if (auto text = textView.lock()) {
        // The bulletin scrolls in what is left.
        text->setFrame(graphics::Rect(x, y, width, std::max(0.0, area.maxY() - y)));
    }
}

void TsunamiDetailController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (cachedTsunamiAnnotationView) {
        // Lets the marker view lay out again after the screen's frames change.
        cachedTsunamiAnnotationView->layoutIfNeeded();
    }
}

std::shared_ptr<map::AnnotationView> TsunamiDetailController::viewForAnnotation(
    map::MapView& mapView, const std::shared_ptr<map::Annotation>& annotation) {
    // Annotations without a statement get no view from this method.
    const auto shown = statementOf(annotation.get());
    if (!shown) {
        return nullptr;
    }
    // Only views dequeued under this category's identifier are reused, and each is given the new
    // annotation.
    const auto identifier = TsunamiAnnotationView::reuseIdentifier(shown->category);
    auto marker = std::dynamic_pointer_cast<TsunamiAnnotationView>(
        mapView.dequeueReusableAnnotationView(identifier));
    if (marker) {
        marker->setAnnotation(annotation);
    } else {
        marker = std::make_shared<TsunamiAnnotationView>(annotation);
    }
    // Kept for raisePulsator, viewDidAppear and viewDidLayoutSubviews; the last view handed out
    // replaces any earlier one.
    cachedTsunamiAnnotationView = marker;
    return marker;
}

void TsunamiDetailController::raisePulsator() {
    if (!cachedTsunamiAnnotationView) {
        return;
    }
    const auto& pulsator = cachedTsunamiAnnotationView->pulsator();
    // Removing and adding back puts the pulsator last among the root layer's sublayers; nothing
    // happens until a marker view exists.
    pulsator->removeFromSuperlayer();
    cachedTsunamiAnnotationView->rootLayer()->addSublayer(pulsator);
}

void TsunamiDetailController::didFinishRenderingMap(map::MapView&, bool) {
    raisePulsator();
}

void TsunamiDetailController::regionDidChange(map::MapView&, bool) {
    raisePulsator();
}

void TsunamiDetailController::openExternalLink() {
    // No statement and a statement without a link both open the browser empty; only a link that is
    // present but not a web address logs a warning and opens nothing.
    const auto address = statement ? webAddress(statement->link) : std::nullopt;
    if (statement && statement->link && !address) {
        core::logWarning("tsunami", "bulletin link not opened: not a web address");
        return;
    }
    // Without a link the browser opens empty.
    browser_ = presentEventWebBrowser(
        *this, std::static_pointer_cast<TsunamiDetailController>(shared_from_this()),
        address ? std::optional<std::string>(address->absoluteString()) : std::nullopt,
        webViewConfiguration_);
}

void TsunamiDetailController::webBrowserDidFailToLoad(WebBrowser&, const std::optional<core::URL>&,
                                                      const std::optional<core::Error>& error) {
    // A failed load without an error shows nothing.
    if (error) {
        showError(*error);
    }
}

}  // namespace riri
