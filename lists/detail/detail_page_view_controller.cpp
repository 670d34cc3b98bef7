/*
 * Shows one event's fact pages as a swipeable pager whose ends wrap round. A host embeds it
 * through the "DetailEmbedSegue" segue, and the host's prepare() passes the event in through
 * prepareEmbed(). When its view loads, it builds the pages once from the device's storyboard and
 * hands each page the event. It then shows the first page and answers its own data-source calls
 * from that same cached list. It also makes itself the delegate of its own gesture recognizers and
 * turns down every touch they are offered.
 */
#include "lists/detail/detail_page_view_controller.hpp"

#include <algorithm>

#include "lists/detail/quake_detail_view_controller.hpp"
#include "lists/detail/quake_detail_view_controller2.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/storyboard_segue.hpp"

namespace riri {

namespace ui = platform::ui;

std::string DetailPageViewController::storyboardName() {
    return ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::tablet
               ? "Storyboard7-iPad"
               : "Storyboard7";
}

void DetailPageViewController::prepareEmbed(ui::StoryboardSegue& segue,
                                            std::shared_ptr<const INGVEvent> event) {
    // destinationOf yields the pages only when the segue matches kEmbedSegue, so any other segue
    // passed in is left untouched.
    if (auto pages = ui::destinationOf(segue, kEmbedSegue)) {
        pages->event = std::move(event);
    }
}

void DetailPageViewController::embed(ui::ViewController& host,
                                     ui::Scene<DetailPageViewController> scene,
                                     const std::shared_ptr<ui::View>& container) {
    if (!container) {
        return;
    }
    auto pages = ui::openScene(scene);
    // The segue is prepared before the child is added and before view() is asked for. That way the
    // host's prepare() has set `event` by the time viewDidLoad builds the pages with it.
    ui::StoryboardSegue segue(kEmbedSegue.identifier, host.shared_from_this(), pages,
                              ui::SegueKind::embed);
    host.prepare(segue, {});
    host.addChild(pages);
    auto pageView = pages->view();
    // The pages fill the container's bounds and resize with it.
    pageView->setFrame(container->bounds());
    pageView->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    container->addSubview(pageView);
    pages->didMove(&host);
}

std::shared_ptr<ui::ViewController> DetailPageViewController::instantiatePage(
    const std::string& name) {
    const std::string storyboard = storyboardName();
    const std::string identifier = "detailPage" + name;
    // A name of "First" opens the scene "detailPageFirst" of "Storyboard7" or "Storyboard7-iPad".
    auto page = ui::openScene(ui::Scene<>{storyboard.c_str(), identifier.c_str()});
    // Only the two known page types receive the event; a page of any other type is returned
    // without it.
    if (auto first = std::dynamic_pointer_cast<QuakeDetailViewController>(page)) {
        first->event = event;
    } else if (auto second = std::dynamic_pointer_cast<QuakeDetailViewController2>(page)) {
        second->event = event;
    }
    return page;
}

const std::vector<std::shared_ptr<ui::ViewController>>&
DetailPageViewController::orderedViewControllers() {
    if (!built_) {
        // built_ is set before the loop, so a page that fails to open is never retried. A null
        // page is left out, which means the list can hold zero, one or two pages.
        built_ = true;
        for (const char* name : {"First", "Second"}) {
            if (auto page = instantiatePage(name)) {
                ordered_.push_back(page);
            }
        }
    }
    return ordered_;
}

void DetailPageViewController::viewDidLoad() {
    PageViewController::viewDidLoad();
    auto& dots = ui::PageControl::appearance();
    dots.pageIndicatorTintColor = catalogColor("lightLabel");
    dots.currentPageIndicatorTintColor = catalogColor("darkLabel");
    if (auto control = pageControl()) {
        control->pageIndicatorTintColor = dots.pageIndicatorTintColor;
        control->currentPageIndicatorTintColor = dots.currentPageIndicatorTintColor;
    }
    // The cast relies on this controller being owned by a shared_ptr.
    auto self = std::static_pointer_cast<DetailPageViewController>(shared_from_this());
    // The data source and the delegates are passed as weak pointers, so the controller never holds
    // a strong reference to itself.
    setDataSource(std::weak_ptr<ui::PageViewControllerDataSource>(self));
    const auto& pages = orderedViewControllers();
    // With no pages built, nothing is shown.
    if (!pages.empty()) {
        setViewControllers({pages.front()}, ui::PageNavigationDirection::forward, true);
    }
    for (const auto& recognizer : gestureRecognizers()) {
        recognizer->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    }
}

std::shared_ptr<ui::ViewController> DetailPageViewController::viewControllerBefore(
    ui::PageViewController&, const std::shared_ptr<ui::ViewController>& page) {
    const auto& pages = orderedViewControllers();
    const auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end()) {
        return nullptr;
    }
    // The order wraps: before "First" comes "Second", and after "Second" comes "First". A page not
    // in the list returns null, which ends the swipe.
    return found == pages.begin() ? pages.back() : *(found - 1);
}

std::shared_ptr<ui::ViewController> DetailPageViewController::viewControllerAfter(
    ui::PageViewController&, const std::shared_ptr<ui::ViewController>& page) {
    const auto& pages = orderedViewControllers();
    const auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end()) {
        return nullptr;
    }
    return found + 1 == pages.end() ? pages.front() : *(found + 1);
}

long DetailPageViewController::presentationCount(ui::PageViewController&) {
    // The page indicator shows one dot per built page.
    return static_cast<long>(orderedViewControllers().size());
}

long DetailPageViewController::presentationIndex(ui::PageViewController&) {
    // The index is the shown page's position in the ordered list, or 0 when nothing is shown or
    // the page is not in the list.
    const auto shown = viewControllers();
    if (shown.empty()) {
        return 0;
    }
    const auto& pages = orderedViewControllers();
    const auto found = std::find(pages.begin(), pages.end(), shown.front());
    return found == pages.end() ? 0 : static_cast<long>(found - pages.begin());
}

bool DetailPageViewController::shouldReceiveTouch(ui::GestureRecognizer&,
                                                  platform::graphics::Point) {
    // Every recognizer is refused, whatever the touch point.
    return false;
}

}  // namespace riri
