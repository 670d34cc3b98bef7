/*
 * Builds the earthquake bubble's view in code and fills it from `event`. loadView lays out a
 * header with flag, place and locality, then a hairline, a container for the embedded fact pages,
 * and a toolbar. The outlets hold only weak references, so items_ owns the toolbar items.
 * viewDidLoad goes further only when an event is set: it styles the view, adds accessibility text,
 * shows the locality and sets the buttons and flag. The locality comes either from the event's
 * geocode or from an asynchronous reverse geocode, whose result shareEvent later reads from
 * localityText and currentPlacemark.
 */
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"

#include "lists/detail/detail_page_view_controller.hpp"
#include "lists/event_cell.hpp"
#include "lists/my_cl_geocoder.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// As wide as a phone's fact pages, which the bubble embeds: narrower, their date column and
// agency badge are cut.
constexpr double kWidth = 390;
// The header, a fact page with its page dots and the toolbar.
constexpr double kHeight = 250;
// The toolbar sits at y 206, which is 250 minus 44.
constexpr double kToolbarHeight = 44;
// The hairline sits at this y, and the page area starts half a point below it.
constexpr double kHeaderHeight = 54;
/// Past this age the backend's history no longer helps next to the event itself.
constexpr double kHistoryMaximumAge = 2'592'000;

}  // namespace

// The detail map is looked up once, here. A bubble created outside the split view keeps a null
// detailvc, and its map actions then return early.
iPadEventDetailBubble::iPadEventDetailBubble() : detailvc(findDetailMap()) {}

// Relies on the bubble already being held by a std::shared_ptr, as the header requires;
// toolbarItem, showLocality and the history and share paths all go through it.
std::shared_ptr<iPadEventDetailBubble> iPadEventDetailBubble::self() {
    return std::static_pointer_cast<iPadEventDetailBubble>(shared_from_this());
}

std::optional<std::vector<std::shared_ptr<EventAnnotation>>>&
iPadEventDetailBubble::historyAnnotations() {
    // A function-local static, so every bubble reads and writes the same list. It starts empty on
    // the first call and lasts for the process.
    static std::optional<std::vector<std::shared_ptr<EventAnnotation>>> shown;
    return shown;
}

// Uses the named image when it exists and the system item otherwise. The action receives the
// tapped item, as a shared_ptr wrapped in std::any.
std::shared_ptr<ui::BarButtonItem> iPadEventDetailBubble::toolbarItem(
    const char* imageName, ui::BarButtonSystemItem fallback,
    void (iPadEventDetailBubble::*action)(const std::any&)) {
    auto image = graphics::Image::named(imageName);
    auto item = image ? std::make_shared<ui::BarButtonItem>(*image)
                      : std::make_shared<ui::BarButtonItem>(fallback);
    // The target captures a weak pointer, so the item never keeps a closed bubble alive, and a tap
    // after the bubble is gone does nothing.
    std::weak_ptr<iPadEventDetailBubble> weak = self();
    item->setTarget(weak, [weak, action](ui::BarButtonItem& sender) {
        if (auto bubble = weak.lock()) {
            ((*bubble).*action)(sender.shared_from_this());
        }
    });
    // items_ owns the item; the outlet that receives the return value is only weak.
    items_.push_back(item);
    return item;
}

void iPadEventDetailBubble::loadView() {
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, kWidth, kHeight));
    auto flagView = std::make_shared<ui::ImageView>(graphics::Rect(12, 12, 22, 15));
    root->addSubview(flagView);
    flag = flagView;
    auto place = std::make_shared<ui::Label>(graphics::Rect(42, 8, kWidth - 54, 22));
    place->setFont(graphics::Font::systemFont(16, graphics::FontWeight::semibold));
    place->setTruncatesDeliberately(true);
    root->addSubview(place);
    distretto = place;
    auto near = std::make_shared<ui::Label>(graphics::Rect(42, 30, kWidth - 54, 18));
    near->setFont(graphics::Font::systemFont(13));
    near->setTruncatesDeliberately(true);
    root->addSubview(near);
    locality = near;
    auto line = std::make_shared<ui::View>(graphics::Rect(0, kHeaderHeight, kWidth, 0.5));
    root->addSubview(line);
    hairline = line;
    // The page area fills the gap between hairline and toolbar: 250 - 54 - 0.5 - 44 = 151.5 points
    // high.
    auto pages = std::make_shared<ui::View>(graphics::Rect(
        0, kHeaderHeight + 0.5, kWidth, kHeight - kHeaderHeight - 0.5 - kToolbarHeight));
    root->addSubview(pages);

    auto bar = std::make_shared<ui::Toolbar>();
    bar->setFrame(graphics::Rect(0, kHeight - kToolbarHeight, kWidth, kToolbarHeight));
    root->addSubview(bar);
    theToolbar = bar;
    // The history button falls back to the bookmarks system item when its image is missing.
    auto history = toolbarItem("noun_memories_1267575", ui::BarButtonSystemItem::bookmarks,
                               &iPadEventDetailBubble::storico);
    storicoBtn = history;
    auto spinner = std::make_shared<ui::ActivityIndicator>();
    spinner->setHidesWhenStopped(true);
    activityInd = spinner;
    // The spinner lives in the toolbar through this item; items_ keeps the item alive.
    auto spinnerItem = std::make_shared<ui::BarButtonItem>(spinner);
    items_.push_back(spinnerItem);
    auto sharing =
        toolbarItem("noun_1058861", ui::BarButtonSystemItem::action, &iPadEventDetailBubble::share);
    shareBarBtn = sharing;
    auto official = toolbarItem("noun_642740", ui::BarButtonSystemItem::bookmarks,
                                &iPadEventDetailBubble::openExternalLink);
    openExternalLinkBtn = official;
    auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::flexibleSpace);
    items_.push_back(space);
    // The flexible space after the spinner pushes sharing and the official page to the right edge.
    bar->setItems({history, spinnerItem, space, sharing, official});
    setView(root);
    // The container is already under the root view set just above when the fact pages are embedded
    // into it.
    DetailPageViewController::embed(*this, DetailPageViewController::kTabletScene, pages);
}

// Hands `event` to the embedded page controller, so `event` must be set before loadView runs.
void iPadEventDetailBubble::prepare(ui::StoryboardSegue& segue, const std::any&) {
    DetailPageViewController::prepareEmbed(segue, event);
}

void iPadEventDetailBubble::viewDidLoad() {
    ViewController::viewDidLoad();
    // Without an event the view stays unstyled and the buttons keep their default state.
    if (!event) {
        return;
    }
    style();
    describeForAccessibility();
    showLocality();
    if (auto history = storicoBtn.lock()) {
        history->setEnabled(true);
        // The button is enabled first and then turned off for old events. For example, an event
        // 3,000,000 seconds old exceeds 2,592,000, so the button is disabled.
        if (core::now().secondsSince1970 - event->timestamp.secondsSince1970 > kHistoryMaximumAge) {
            history->setEnabled(false);
        }
    }
    if (auto official = openExternalLinkBtn.lock()) {
        official->setEnabled(event->link.has_value());
    }
    if (auto place = distretto.lock()) {
        place->setText(event->distretto.str());
    }
    // The flag image is named from the lowercased code plus ".png", so "IT" looks up "it.png". The
    // border is drawn only when a code exists.
    if (auto flagView = flag.lock(); flagView && event->geocode_cc) {
        flagView->setImage(graphics::Image::named(
            core::formatText("%@.png", {core::asciiLowercased(event->geocode_cc->str())})));
        flagView->layer().borderColor = graphics::Color::named("lightLabelSecondary");
        flagView->layer().borderWidth = 0.5;
    }
    // Sizes the popover to the laid-out root view, 390 by 250.
    setPreferredContentSize(graphics::Size{kWidth, kHeight});
}

void iPadEventDetailBubble::style() {
    if (auto place = distretto.lock()) {
        place->setTextColor(catalogColor("themedLabel"));
    }
    if (auto near = locality.lock()) {
        near->setTextColor(catalogColor("darkLabel"));
    }
    if (auto line = hairline.lock()) {
        line->setBackgroundColor(graphics::Color::named("tableHeadLine"));
    }
    if (auto bar = theToolbar.lock()) {
        bar->setBarTintColor(graphics::Color::named("popoverNavBarTint"));
        bar->setTintColor(graphics::Color::named("popoverNavTint"));
    }
    if (auto root = view()) {
        root->setBackgroundColor(graphics::Color::named("tableBackground"));
    }
    for (const auto& weak : {openExternalLinkBtn, shareBarBtn, storicoBtn}) {
        if (auto button = weak.lock()) {
            button->setTintColor(graphics::Color::named("popoverNavTint"));
        }
    }
}

// The place label's language follows the agency. The locality label is voiced only when a geocode
// exists, and only "ingv" events get a custom label in Italian; all others keep the visible text,
// marked as English.
void iPadEventDetailBubble::describeForAccessibility() {
    if (auto place = distretto.lock()) {
        place->setAccessibilityLanguage(EventCell::placeLanguageCode(event->agency));
        place->setAccessibilityLabel(EventCell::formatPlaceName(event->distretto));
    }
    if (auto near = locality.lock(); near && event->geocode) {
        const bool italian = event->agency == "ingv";
        near->setAccessibilityLanguage(std::string(italian ? "it" : "en"));
        if (italian) {
            near->setAccessibilityLabel(EventCell::formatPlaceName(event->geocode->str()));
        }
    }
    if (auto official = openExternalLinkBtn.lock()) {
        official->setAccessibilityLabel(core::localized("webpage for event"));
        official->setAccessibilityHint(core::localized("open event source official webpage"));
    }
    if (auto sharing = shareBarBtn.lock()) {
        sharing->setAccessibilityLabel(core::localized("share event details"));
        sharing->setAccessibilityHint(core::localized("share event with other apps"));
    }
    if (auto history = storicoBtn.lock()) {
        history->setAccessibilityLabel(core::localized("show past events nearby"));
    }
}

// A non-empty stored geocode is shown at once. Otherwise a new geocoder looks up the event's
// coordinate, and the reply is ignored if the bubble has been released by then.
void iPadEventDetailBubble::showLocality() {
    if (event->geocode && !event->geocode->empty()) {
        localityText = event->geocode->str();
        if (auto near = locality.lock()) {
            near->setText(localityText);
        }
        return;
    }
    std::weak_ptr<iPadEventDetailBubble> weak = self();
    MyCLGeocoder::lookUpPlacemark(std::make_shared<MyCLGeocoder>(), event->coordinate,
                                  [weak](auto placemark, auto error) {
                                      if (auto bubble = weak.lock()) {
                                          bubble->applyPlacemark(placemark, error);
                                      }
                                  });
}

void iPadEventDetailBubble::applyPlacemark(
    const std::optional<platform::location::Placemark>& placemark,
    const std::optional<core::Error>& error) {
    // Passes the reply along with the bubble's localityText, currentPlacemark and locality label,
    // which the share sheet later reads.
    MyCLGeocoder::showLocality(placemark, error, localityText, currentPlacemark, locality);
}

}  // namespace riri
