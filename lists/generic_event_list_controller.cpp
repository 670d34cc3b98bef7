/*
 * Implements the loading side of the shared event-list controller. It binds the table to a store,
 * decides whether a load is held back, reuses the store's list or fetches again, and shows a
 * spinner meanwhile. It also reacts to app activation, forced reloads, and fetch-end
 * notifications. A load runs loadEventsFor → holdsBackLoad → canReuseList or refresh, and the
 * refresh completion hops to the main queue and ends in fetchedEventsShown (tsunamisFetched for
 * tsunami stores). The flags pullAwaitsStore_ and awaitsHeldSearch_ carry state from a held-back
 * load to the store's later fetch end. awakeFromNib registers the observers and must run before
 * use; create() calls it.
 */
#include "lists/generic_event_list_controller.hpp"

#include <algorithm>
#include <utility>

#include "app/detail_screens.hpp"
#include "app/in_app_browser.hpp"
#include "app/pending_actions.hpp"
#include "app/toast_on_main.hpp"
#include "lists/event_cell.hpp"
#include "lists/list_cells.hpp"
#include "lists/list_defaults.hpp"
#include "lists/tsunami_cell.hpp"
#include "model/constants.hpp"
#include "model/date_texts.hpp"
#include "model/ui/image_operations.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/table_view.hpp"
#include "search/orange_accent_color.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Used as the row limit when the store has no config. A list of exactly this size is taken to be
// truncated.
constexpr std::size_t kDefaultMaxResults = 4000;

/// The three looks of a filter button: the image, a faint white while pressed, and the
/// accent colour while selected.
void styleFilterButton(ui::Button& button, const char* imageName, const char* fallbackTitle,
                       graphics::Rect frame) {
    // Without its artwork the button shows a short title, so that it stays usable.
    if (!graphics::Image::named(imageName)) {
        // The fallback title is white when "navTint" is missing, and accent-coloured while
        // selected.
        button.setTitle(std::string(fallbackTitle));
        button.setTitleColor(graphics::Color::named("navTint").value_or(graphics::Color::white()));
        button.setTitleColor(orangeAccentColor(), ui::controlStateSelected);
        // The frame is widened to at least 56 points so the title fits. A 25×25 frame becomes
        // 56×25; a wider frame keeps its width.
        frame = graphics::Rect(frame.x(), frame.y(), std::max(frame.width(), 56.0), frame.height());
    }
    if (auto image = graphics::Image::named(imageName)) {
        button.setImage(*image, ui::controlStateNormal);
        button.setImage(tinted(*image, graphics::Color(1, 1, 1, 0.25)),
                        ui::controlStateHighlighted);
        // The alwaysOriginal rendering mode keeps the button's tint colour from overriding the
        // baked-in accent colour of the selected image.
        button.setImage(
            tinted(image->withRenderingMode(graphics::ImageRenderingMode::alwaysOriginal),
                   orangeAccentColor()),
            ui::controlStateSelected);
    }
    button.setFrame(frame);
    button.setTintColor(graphics::Color::named("navTint"));
}

graphics::AttributedString darkLabelText(const std::string& text) {
    graphics::TextAttributes attributes;
    // If "darkLabel" is missing, the text keeps the default colour.
    if (auto color = graphics::Color::named("darkLabel")) {
        attributes.foregroundColor = *color;
    }
    return graphics::AttributedString(text, attributes);
}

}  // namespace

GenericEventListController::GenericEventListController()
    : activity(std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::medium)),
      nc(core::NotificationCenter::defaultCenter()),
      searchFilterBtn(std::make_shared<ui::Button>(ui::ButtonType::custom)),
      countryFilterBtn(std::make_shared<ui::Button>(ui::ButtonType::custom)) {}

GenericEventListController::~GenericEventListController() = default;

// shared_from_this requires the controller to be owned by a std::shared_ptr, which create()
// provides. Calling this on an object not owned that way fails.
std::shared_ptr<GenericEventListController> GenericEventListController::self() {
    return std::static_pointer_cast<GenericEventListController>(shared_from_this());
}

bool GenericEventListController::isPhone() const {
    return ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::phone;
}

void GenericEventListController::setEqs(std::shared_ptr<RiridodoriSingleton> store) {
    // Assigning the same store again does nothing, so there is no reload and no fetch.
    if (store == eqs_) {
        return;
    }
    eqs_ = std::move(store);
    std::weak_ptr<GenericEventListController> weak = self();
    // A table reload is queued for every change, including a change to a null store. It runs after
    // this call returns.
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->reloadTable();
        }
    });
    // The refresh date and reloading flag belong to the old store, so they are reset before the
    // new store loads.
    lastRefresh.reset();
    reloading = false;
    if (!eqs_) {
        return;
    }
    if (eqs_->isTsunami()) {
        loadTsunamis(false);
    } else {
        loadEvents(false);
    }
    updateRefreshControlTitle();
}

bool GenericEventListController::searchCriterionSet() const {
    return searchIsActive();
}

bool GenericEventListController::placeCriterionSet() const {
    // Only the four place criteria count here; a date criterion alone does not.
    return eqs_ && (eqs_->search_byCircularRegion() || eqs_->search_byTerritoryCode() ||
                    eqs_->search_byAgency() || eqs_->search_byMapBounds());
}

void GenericEventListController::refreshLeftButton(const core::Notification&) {
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            // The items are rebuilt on the main queue, where all of the controller's fields live.
            list->navigationItem().leftBarButtonItems = list->leftBarButtonItems();
        }
    });
}

std::vector<std::shared_ptr<ui::BarButtonItem>> GenericEventListController::leftBarButtonItems() {
    // Base lists show a single empty plain item; subclasses override this method with their own
    // buttons.
    return {std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItemStyle::plain)};
}

std::shared_ptr<ui::BarButtonItem> GenericEventListController::countryFilterItem() {
    auto country = std::make_shared<ui::BarButtonItem>(countryFilterBtn);
    country->setWidth(44.0);
    countryFilterBtn->setAccessibilityLabel(core::localized("country list"));
    countryFilterBtn->setAccessibilityHint(core::localized("filter by country"));
    return country;
}

void GenericEventListController::showLoadingIndicator() {
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            // The flag turns true only when this queued block runs, after any work dispatched
            // before it.
            list->reloading = true;
            // activityItem exists only after viewDidLoad, so a load started earlier sets the flag
            // but shows no spinner.
            if (list->activityItem) {
                list->navigationItem().leftBarButtonItems = {list->activityItem};
            }
        }
    });
}

void GenericEventListController::hideLoadingIndicator() {
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->navigationItem().leftBarButtonItems = list->leftBarButtonItems();
            list->reloading = false;
        }
    });
    // endPull dispatches its own block, which runs after the hide block queued above.
    endPull();
}

void GenericEventListController::endPull() {
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        auto list = weak.lock();
        // The table is touched only once the view has loaded.
        if (list && list->isViewLoaded()) {
            if (auto control = list->tableView()->refreshControl()) {
                control->endRefreshing();
            }
        }
    });
}

// A load is held back in three cases: there is no store; the store is already fetching; or a
// screen asks shortly after a failed fetch (failedMomentsAgo receives force). A person's pull is
// never held back by a failure. For example, a pull during a fetch returns true and sets
// pullAwaitsStore_, so the fetch-end notification later ends the spinner.
bool GenericEventListController::holdsBackLoad(bool force, LoadAsker asker) {
    if (!eqs_) {
        return true;
    }
    if (eqs_->isRefreshing()) {
        // A fetch under way answers the pull too; its end ends the spinner.
        pullAwaitsStore_ = pullAwaitsStore_ || asker == LoadAsker::person;
        return true;
    }
    return asker == LoadAsker::screen && eqs_->failedMomentsAgo(force);
}

void GenericEventListController::storeFetchEnded() {
    // std::exchange reads the flag and clears it in one step, so a single fetch end ends at most
    // one waiting pull.
    if (std::exchange(pullAwaitsStore_, false)) {
        endPull();
    }
}

void GenericEventListController::awaitSearchHeldBack() {
    if (!eqs_) {
        return;
    }
    auto list = self();
    // The list is captured strongly, so the completion runs even if the screen is released
    // meanwhile. refreshOnceFetchEnds returns true only when the store will call back.
    const bool waits = eqs_->refreshOnceFetchEnds(this, [list](std::optional<ServiceError> error) {
        core::MainQueue::shared().async([list, error] {
            // The flag is cleared before fetchedEventsShown runs, so that call hides the loading
            // indicator instead of only ending the pull.
            list->awaitsHeldSearch_ = false;
            list->fetchedEventsShown(error);
        });
    });
    if (waits) {
        // The person's search is under way for this list from now on.
        awaitsHeldSearch_ = true;
        showLoadingIndicator();
    }
}

void GenericEventListController::loadEvents(bool force) {
    loadEventsFor(LoadAsker::screen, force);
}

void GenericEventListController::loadEventsFor(LoadAsker asker, bool force) {
    // A held-back event load still hands the store any search chosen meanwhile. With no store,
    // awaitSearchHeldBack returns at once.
    if (holdsBackLoad(force, asker)) {
        awaitSearchHeldBack();
        return;
    }
    // The app icon's badge count is passed to the store's reuse check. When the list can be
    // reused, no fetch runs and the sections are rebuilt from the store's current list.
    if (eqs_->canReuseList(force, ui::Application::shared().applicationIconBadgeNumber())) {
        hideLoadingIndicator();
        reloadEventSections();
        eventsDidReload();
        return;
    }
    showLoadingIndicator();
    // The completion keeps the list until it has run, and hands its work to the main queue,
    // where every field of the list lives.
    auto list = self();
    eqs_->refresh([list](std::optional<ServiceError> error) {
        core::MainQueue::shared().async([list, error] { list->fetchedEventsShown(error); });
    });
}

void GenericEventListController::fetchedEventsShown(const std::optional<ServiceError>& error) {
    // While a held search is still pending, only the pull spinner ends; the loading indicator
    // stays for that search.
    if (awaitsHeldSearch_) {
        endPull();  // the search held back comes next, still loading
    } else {
        hideLoadingIndicator();
    }
    if (error) {
        showError(*error);
        // The old rows stay, but their ages ("8 min. ago") are told again by the clock.
        reloadTable();
        eventsDidReload();
        return;
    }
    reloadEventSections();
    updateRefreshControlTitle();
    if (eqs_) {
        if (auto events = eqs_->events()) {
            const auto config = eqs_->config();
            // For example, with no config and exactly 4000 events, the toast says the results were
            // truncated to 4000 most recent. A shorter list shows no toast.
            const std::size_t limit =
                config ? static_cast<std::size_t>(config->maxResults) : kDefaultMaxResults;
            if (events->size() == limit) {
                showToastMessageOnMain(core::formatText(
                    core::localized("results truncated to %u most recent"), {events->size()}));
            }
        }
    }
    eventsDidReload();
}

void GenericEventListController::loadTsunamis(bool force) {
    loadTsunamisFor(LoadAsker::screen, force);
}

void GenericEventListController::loadTsunamisFor(LoadAsker asker, bool force) {
    if (holdsBackLoad(force, asker)) {
        // Unlike events, a held-back tsunami load hands the store nothing to run later.
        return;
    }
    // Tsunami lists pass 0 as the badge count to the reuse check.
    if (eqs_->canReuseList(force, 0)) {
        hideLoadingIndicator();
        reloadTsunamiSections();
        return;
    }
    showLoadingIndicator();
    auto list = self();
    eqs_->refreshTsunamis([list](std::optional<ServiceError> error) {
        core::MainQueue::shared().async([list, error] { list->tsunamisFetched(error); });
    });
}

void GenericEventListController::tsunamisFetched(const std::optional<ServiceError>& error) {
    hideLoadingIndicator();
    if (error) {
        // A time-out of the URL loading system is left unsaid; other errors are shown.
        const auto* platformError = std::get_if<core::Error>(&*error);
        const bool timedOut = platformError && platformError->domain == core::kURLErrorDomain &&
                              platformError->code == core::url_error::timedOut;
        if (!timedOut) {
            showError(*error);
        }
        return;
    }
    reloadTsunamiSections();
    updateRefreshControlTitle();
}

void GenericEventListController::updateRefreshControlTitle() {
    if (!eqs_) {
        return;
    }
    const auto refreshed = eqs_->lastRefresh();
    // Without a refresh date, the refresh control keeps its current title, such as "Pull down to
    // refresh".
    if (!refreshed) {
        return;
    }
    // The text is formatted here and copied into the block, so the block reads nothing from the
    // store.
    const std::string text = core::formatText(
        core::localized("Updated: %@"),
        {niceDateNoTZ24(*refreshed, core::PlatformSettings::current().localeIdentifier)});
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak, text] {
        auto list = weak.lock();
        if (list && list->isViewLoaded()) {
            if (auto control = list->tableView()->refreshControl()) {
                control->setAttributedTitle(darkLabelText(text));
            }
        }
    });
}

void GenericEventListController::loadMore() {
    if (eqs_) {
        // Extended mode is set before the forced load below starts.
        eqs_->setExtendedMode(true);
    }
    loadEvents(true);
    // The block captures the notification center, not the controller, so the post happens even if
    // the list is released.
    core::MainQueue::shared().async(
        [center = &nc] { center->post("LOAD_MORE_SELECTED_NOTIFICATION"); });
}

void GenericEventListController::loadMoreIfListShort() {
    // Only phones extend a short list, and only once the table exists.
    if (!isPhone() || !eqs_ || !isViewLoaded()) {
        return;
    }
    auto table = tableView();
    (void)table->numberOfSections();  // lays the rows out, so the content size is current
    // More events load only when the rows fill less than the table's height, the list is not yet
    // extended, no push event is pending, and "State.events.zeromag" is off. For example, 300
    // points of rows in a 700-point table calls loadMore.
    if (table->contentSize().height < table->frame().height() && !eqs_->extendedMode() &&
        !PendingActions::shared().pendingAPNSEvent() &&
        !listDefaults()->boolean("State.events.zeromag")) {
        loadMore();
    }
}

void GenericEventListController::appIsActiveNotification(const core::Notification&) {
    // The first activation after launch is skipped; later activations reload.
    if (firstLaunch) {
        firstLaunch = false;
        return;
    }
    if (eqs_) {
        if (eqs_->isTsunami()) {
            loadTsunamis(false);
        } else {
            const auto pending = PendingActions::shared().pendingAPNSEvent();
            const auto refreshed = eqs_->lastRefresh();
            // The search criteria are cleared when a push event is pending, when the store has
            // never refreshed, or when its last refresh is older than refreshInterval seconds.
            if (pending || !refreshed || core::now().secondsSince(*refreshed) > refreshInterval) {
                eqs_->setSearch_byDate(std::nullopt);
                eqs_->setSearch_byCircularRegion(std::nullopt);
                eqs_->setSearch_byTerritoryCode(std::nullopt);
                eqs_->setSearch_byAgency(std::nullopt);
                eqs_->setSearch_byMapBounds(std::nullopt);
            }
            if (!searchCriterionSet()) {
                // A pending push forces the fetch. A search that is still active keeps its rows,
                // and nothing loads.
                loadEvents(pending.has_value());
            }
        }
    }
    // Taking the URL removes it from the pending actions, so it opens once, even when no store is
    // bound.
    if (auto url = PendingActions::shared().takePendingAPNSExternalUrlAction()) {
        openWebBrowser(*url);
    }
}

void GenericEventListController::apnsForegroundNotification(const core::Notification&) {
    // A forced reload happens only for event lists that show no search.
    if (eqs_ && !eqs_->isTsunami() && !searchCriterionSet()) {
        loadEvents(true);
    }
}

std::shared_ptr<const INGVEvent> GenericEventListController::pendingPushEventInList() {
    const auto pending = PendingActions::shared().pendingAPNSEvent();
    if (!pending || !quakes) {
        return nullptr;
    }
    // Null entries are skipped. The first event whose own ID, or one of whose related events,
    // matches the pushed ID is returned, in list order.
    for (const auto& candidate : *quakes) {
        if (!candidate) {
            continue;
        }
        if (candidate->eventID == *pending) {
            return candidate;
        }
        if (candidate->relatedEvents &&
            std::find(candidate->relatedEvents->begin(), candidate->relatedEvents->end(),
                      *pending) != candidate->relatedEvents->end()) {
            return candidate;
        }
    }
    return nullptr;
}

void GenericEventListController::openWebBrowser(const std::string& url) {
    // The address comes from a push payload: the browser opens only web pages.
    presentInAppBrowser(
        *this, url,
        std::dynamic_pointer_cast<platform::components::WebBrowserDelegate>(shared_from_this()));
}

void GenericEventListController::webBrowserDidFailToLoad(platform::components::WebBrowser&,
                                                         const std::optional<core::URL>&,
                                                         const std::optional<core::Error>& error) {
    if (error) {
        showError(*error);
    }
}

void GenericEventListController::pushedEventLoaded(
    const std::optional<BackendResponse>& response, const std::optional<ServiceError>& error,
    const std::function<void(std::shared_ptr<const INGVEvent>)>& next) {
    if (error) {
        showError(*error);
        return;
    }
    // An empty callback ends the call here; a missing response hands the callback nullptr.
    if (next) {
        next(response ? response->event : nullptr);
    }
}

void GenericEventListController::loadEventsAction() {
    // Every way out ends the spinner: the refresh control takes no other pull while it spins.
    if (!eqs_) {
        endPull();
    } else if (!eqs_->isTsunami()) {
        loadEventsFor(LoadAsker::person, false);
    } else if (!searchCriterionSet()) {
        loadTsunamisFor(LoadAsker::person, false);
    } else {
        endPull();
    }
}

void GenericEventListController::awakeFromNib() {
    // The feedback generator exists before the base class's awakeFromNib runs.
    feedbackGenerator.emplace();
    TableViewController::awakeFromNib();
    std::weak_ptr<GenericEventListController> weak = self();
    // Each observer holds the list weakly, so notifications never keep a released controller
    // alive. The tokens are kept in observers_.
    observers_.push_back(nc.addObserver(core::kApplicationDidBecomeActiveNotification,
                                        [weak](const core::Notification& notification) {
                                            if (auto list = weak.lock()) {
                                                list->appIsActiveNotification(notification);
                                            }
                                        }));
    observers_.push_back(
        nc.addObserver("FORCERELOAD_NOTIFICATION", [weak](const core::Notification& notification) {
            if (auto list = weak.lock()) {
                list->apnsForegroundNotification(notification);
            }
        }));
    // The end of either kind of fetch may release a pull that was waiting on the store.
    for (const char* fetchEnd : {LOADEND_NOTIFICATION, TSUNLOADEND_NOTIFICATION}) {
        observers_.push_back(nc.addObserver(fetchEnd, [weak](const core::Notification&) {
            if (auto list = weak.lock()) {
                list->storeFetchEnded();
            }
        }));
    }
}

void GenericEventListController::viewDidLoad() {
    TableViewController::viewDidLoad();
    activity->setColor(graphics::Color::white());
    auto table = tableView();
    // From iOS 15, the bar uses the same appearance at the scroll edge as elsewhere, and section
    // headers get no extra top padding.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = graphics::Color::named("navBarTint");
        if (auto tint = graphics::Color::named("navTint")) {
            appearance.titleTextAttributes.foregroundColor = *tint;
        }
        navigationItem().standardAppearance = appearance;
        navigationItem().scrollEdgeAppearance = appearance;
        table->sectionHeaderTopPadding = 0;
    }
    std::weak_ptr<GenericEventListController> weak = self();
    // Both filter buttons call back through weak captures. Their frames are 25×25 and 29×25 unless
    // their artwork is missing.
    styleFilterButton(*searchFilterBtn, "noun_Search_581237", "Search",
                      graphics::Rect(0, 0, 25, 25));
    searchFilterBtn->addAction(
        [weak](ui::Control& sender) {
            if (auto list = weak.lock()) {
                list->searchEvents(&sender);
            }
        },
        ui::controlEventTouchUpInside);
    styleFilterButton(*countryFilterBtn, "filter", "Filter", graphics::Rect(0, 0, 29, 25));
    countryFilterBtn->addAction(
        [weak](ui::Control& sender) {
            if (auto list = weak.lock()) {
                list->countryFilterAction(&sender);
            }
        },
        ui::controlEventTouchUpInside);
    view()->setBackgroundColor(graphics::Color::named("tableBackground"));
    activity->startAnimating();
    // The spinner's width is fixed at 29 points; its height is unchanged.
    activity->setFrame(graphics::Rect(0, 0, 29, activity->frame().height()));
    activityItem = std::make_shared<ui::BarButtonItem>(activity);
    // The spinner item's title position is shifted by -10.
    activityItem->setTitlePositionAdjustment(-10);

    auto refresh = std::make_shared<ui::RefreshControl>();
    refresh->setTintColor(graphics::Color::named("lightLabel"));
    refresh->addAction(
        [weak](ui::Control&) {
            if (auto list = weak.lock()) {
                list->loadEventsAction();
            }
        },
        ui::controlEventValueChanged);
    refresh->setAttributedTitle(darkLabelText(core::localized("Pull down to refresh")));
    table->setRefreshControl(refresh);
    // The controller becomes the table's scroll delegate, which receives
    // scrollViewWillBeginDragging.
    table->setScrollDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    table->registerCellClass<EventCell>(EventCell::kReuseIdentifier);
    table->registerCellClass<LoadMoreCell>(LoadMoreCell::kReuseIdentifier);
    table->registerCellClass<NoActivityCell>(NoActivityCell::kReuseIdentifier);
    table->registerCellClass<TsunamiCell>(TsunamiCell::kReuseIdentifier);
    // The detail request carries the selected row's event (none when no row is selected), the
    // store, and the whole unfiltered quakes list, with history allowed.
    registerSegue(kDetailViewSegue, ui::SegueKind::show,
                  [weak]() -> std::shared_ptr<ui::ViewController> {
                      auto list = weak.lock();
                      if (!list) {
                          return nullptr;
                      }
                      EventDetailRequest request;
                      if (auto selected = list->tableView()->indexPathForSelectedRow()) {
                          request.event = list->event(*selected);
                      }
                      request.eqs = list->eqs();
                      request.events = list->quakes;
                      request.historyAllowed = true;
                      return openEventDetail(request);
                  });
    // Changes of GPS fix, push zone, or push on/off rebuild the left bar items.
    for (const char* name :
         {"GPSFIX_NOTIFICATION", "APNSZONE_NOTIFICATION", "APNSONOFF_NOTIFICATION"}) {
        observers_.push_back(nc.addObserver(name, [weak](const core::Notification& notification) {
            if (auto list = weak.lock()) {
                list->refreshLeftButton(notification);
            }
        }));
    }
    navigationItem().leftBarButtonItems = leftBarButtonItems();
}

void GenericEventListController::viewWillAppear(bool animated) {
    // Only phones load when the view appears. Tsunami lists always load; event lists load only
    // without a search. The base class's viewWillAppear runs afterwards.
    if (isPhone() && eqs_) {
        if (eqs_->isTsunami()) {
            loadTsunamis(false);
        } else if (!searchCriterionSet()) {
            loadEvents(false);
        }
    }
    TableViewController::viewWillAppear(animated);
}

}  // namespace riri
