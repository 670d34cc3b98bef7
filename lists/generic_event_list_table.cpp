// The table side of the event list: day sections, rows, titles, header views, heights,
// selection and previews.
#include <mutex>

#include "app/detail_screens.hpp"
#include "lists/day_split.hpp"
#include "lists/event_cell.hpp"
#include "lists/generic_event_list_controller.hpp"
#include "lists/list_cells.hpp"
#include "lists/tsunami_cell.hpp"
#include "lists/tsunami_detail_controller.hpp"
#include "lists/tsunami_sections.hpp"
#include "platform/core/case_mapping.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Turns the store's answer into table sections and rows and serves the table's data-source and
// delegate calls in two modes chosen by eqs()->isTsunami(). In tsunami mode, TsunamiSections
// groups statements into the parallel sections and rows; otherwise splitByDay divides events into
// ieri and past, filterEvents builds quakesFiltered, and an EventSectionLayout built anew on each
// call maps index paths to events, empty-list rows and load-more rows. Both reload methods skip
// work when lastRefresh is not older than the store's, then rebuild on the main queue, record
// lastRefresh and reload the table. Headers describe shownSearch_, the search the rows answer, and
// selections, previews and context menus open event or tsunami detail screens.
std::string dateText(core::Date date, core::DateFormatStyle style) {
    return core::formatDate(date, style, core::DateFormatStyle::none,
                            core::DateFormatContext::current());
}

// Each call makes a new detail controller holding the given statement.
std::shared_ptr<ui::ViewController> tsunamiDetailOf(std::shared_ptr<const TsunamiStatement> shown) {
    auto detail = std::make_shared<TsunamiDetailController>();
    detail->statement = std::move(shown);
    return detail;
}

}  // namespace

void GenericEventListController::reloadTable() {
    // Before the view loads nothing is reloaded; the table reads its data once the view appears.
    if (isViewLoaded()) {
        tableView()->reloadData();
    }
}

void GenericEventListController::reloadEventSections() {
    // The search button is refreshed even when the method returns early below.
    updateSearchFilterButton();
    if (!eqs() || eqs()->isTsunami() || !eqs()->events()) {
        return;
    }
    const auto storeRefresh = eqs()->lastRefresh();
    // Skips when rows exist and lastRefresh is at least the store's; a store with no lastRefresh
    // counts as no newer data. Example: both at 10:05 skips, store at 10:07 resplits.
    if (quakes && lastRefresh && (!storeRefresh || *lastRefresh >= *storeRefresh)) {
        return;
    }
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->splitStoreEvents();
        }
    });
}

void GenericEventListController::splitStoreEvents() {
    if (!eqs()) {
        return;
    }
    // Events come with the search that produced them, so rows and headers describe the same
    // search.
    auto [events, search] = eqs()->eventsWithTheirSearch();
    if (!events) {
        return;
    }
    // Events are compared by pointer identity and the search by value; either change makes a new
    // answer.
    const bool anotherAnswer = events != quakes || search != shownSearch_;
    quakes = events;
    shownSearch_ = std::move(search);
    lastRefresh = eqs()->lastRefresh();
    const auto calendar = core::Calendar::current();
    const auto& dateSearch = shownSearch_.byDate;
    // A date search anchors the day split at its end date; otherwise days are counted around the
    // current time.
    const auto days = dateSearch ? ListDays::endingAt(dateSearch->end, calendar)
                                 : ListDays::aroundNow(core::now(), calendar);
    const auto split = splitByDay(*quakes, days);
    ieri = split.ieri;
    past = split.past;
    filterEvents();
    if (anotherAnswer) {
        // answerShown runs only for a new answer, after filtering and before the table reload.
        answerShown();
    }
    reloadTable();
    loadMoreIfListShort();
}

void GenericEventListController::reloadTsunamiSections() {
    if (!eqs() || !eqs()->isTsunami() || !eqs()->tsunamis()) {
        return;
    }
    const auto storeRefresh = eqs()->lastRefresh();
    // Same staleness rule as for events, with non-empty sections standing in for loaded rows.
    if (!sections.empty() && lastRefresh && (!storeRefresh || *lastRefresh >= *storeRefresh)) {
        return;
    }
    std::weak_ptr<GenericEventListController> weak = self();
    core::MainQueue::shared().async([weak] {
        if (auto list = weak.lock()) {
            list->buildTsunamiSections();
        }
    });
}

void GenericEventListController::buildTsunamiSections() {
    if (!eqs()) {
        return;
    }
    auto tsunamis = eqs()->tsunamis();
    if (!tsunamis) {
        return;
    }
    auto grouped = TsunamiSections::group(*tsunamis);
    // Sections and rows are replaced together so their indices stay aligned; no load-more follows
    // in this mode.
    sections = std::move(grouped.sections);
    rows = std::move(grouped.rows);
    lastRefresh = eqs()->lastRefresh();
    reloadTable();
}

EventSectionLayout GenericEventListController::sectionLayout() const {
    EventSectionLayout layout;
    // With no filtered rows, hasEvents is false and the count 0.
    layout.hasEvents = quakesFiltered.has_value();
    layout.count = quakesFiltered ? quakesFiltered->size() : 0;
    layout.displayIeri = displayIeri;
    layout.displayPast = displayPast;
    layout.extendedMode = eqs() && eqs()->extendedMode();
    layout.placeCriterion = shownSearch_.place();
    return layout;
}

std::shared_ptr<const INGVEvent> GenericEventListController::event(
    const ui::IndexPath& indexPath) const {
    // eventIndex has no value for empty-list and load-more rows, which then yield nullptr.
    const auto index = sectionLayout().eventIndex(indexPath);
    return index ? (*quakesFiltered)[*index] : nullptr;
}

std::size_t GenericEventListController::numberOfSections(ui::TableView&) {
    // With no store the table shows nothing in either mode.
    if (!eqs()) {
        return 0;
    }
    if (eqs()->isTsunami()) {
        return sections.size();
    }
    return sectionLayout().numberOfSections();
}

std::size_t GenericEventListController::numberOfRows(ui::TableView&, std::size_t section) {
    if (!eqs()) {
        return 0;
    }
    if (eqs()->isTsunami()) {
        // A section past the grouped rows gets no rows instead of an out-of-range read.
        return section < rows.size() ? rows[section].size() : 0;
    }
    return sectionLayout().numberOfRows(section);
}

std::shared_ptr<ui::TableViewCell> GenericEventListController::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (eqs() && eqs()->isTsunami()) {
        auto cell = std::dynamic_pointer_cast<TsunamiCell>(
            table.dequeueReusableCell(TsunamiCell::kReuseIdentifier, indexPath));
        // An index path outside the rows returns the dequeued cell unconfigured.
        if (cell && indexPath.section < rows.size() &&
            indexPath.row < rows[indexPath.section].size()) {
            const auto& statement = rows[indexPath.section][indexPath.row];
            cell->configure(*statement);
            cell->tsunami = statement;
        }
        return cell;
    }
    const auto layout = sectionLayout();
    if (layout.isEmptyListRow(indexPath)) {
        auto cell = std::dynamic_pointer_cast<NoActivityCell>(
            table.dequeueReusableCell(NoActivityCell::kReuseIdentifier, indexPath));
        if (cell) {
            // Any search in force gets the generic wording; the plain list gets the other.
            cell->textView->setText(
                core::localized(shownSearch_.any() ? "kNoActivityCellGeneric" : "kNoActivityCell"));
        }
        return cell;
    }
    const auto shown = event(indexPath);
    // A row that is neither empty-list nor event is the load-more row.
    if (!shown) {
        return table.dequeueReusableCell(LoadMoreCell::kReuseIdentifier, indexPath);
    }
    auto cell = std::dynamic_pointer_cast<EventCell>(
        table.dequeueReusableCell(EventCell::kReuseIdentifier, indexPath));
    if (cell) {
        cell->event = shown;
        cell->position = position;
        // The cell is configured under its own lock.
        std::lock_guard lock(cell->lock());
        cell->configure(*shown);
    }
    return cell;
}

std::optional<std::string> GenericEventListController::titleForHeader(ui::TableView&,
                                                                      std::size_t section) {
    if (!eqs()) {
        return std::nullopt;
    }
    if (eqs()->isTsunami()) {
        if (section >= sections.size()) {
            return std::nullopt;
        }
        return core::uppercased(sections[section]);
    }
    std::string suffix;
    if (sectionHeaderCountryString) {
        // Each title request also sets the country and search buttons, so the buttons follow the
        // headers shown.
        countryFilterBtn->setSelected(true);
        suffix = core::formatText(" - %@", {*sectionHeaderCountryString});
    } else {
        countryFilterBtn->setSelected(false);
    }
    // The rows' own search names them: criteria chosen since may still await their answer.
    const auto& dateSearch = shownSearch_.byDate;
    if (!shownSearch_.place()) {
        std::string day;
        if (!dateSearch) {
            searchFilterBtn->setSelected(false);
            static const char* const kDays[] = {"today's events", "yesterday's events",
                                                "previous days"};
            // Only three day sections have titles.
            if (section > 2) {
                return std::nullopt;
            }
            day = core::localized(kDays[section]);
        } else {
            searchFilterBtn->setSelected(true);
            const auto calendar = core::Calendar::current();
            if (section == 0) {
                // With a date search, section 0 is its end date, section 1 the day before, section
                // 2 the earlier days.
                day = dateText(dateSearch->end, core::DateFormatStyle::mediumStyle);
            } else if (section == 1) {
                day = dateText(calendar.addingDays(dateSearch->end, -1),
                               core::DateFormatStyle::mediumStyle);
            } else if (section == 2) {
                day = core::localized("previous days");
            } else {
                return std::nullopt;
            }
        }
        return core::uppercased(core::formatText("%@%@", {day, suffix}));
    }
    searchFilterBtn->setSelected(true);
    // A place search gives every section the same title, a date range.
    const std::size_t n = quakesFiltered ? quakesFiltered->size() : 0;
    std::string range;
    if (n > 0) {
        // The range runs from the date search's end, or now, to the last filtered row's timestamp.
        const core::Date newest = dateSearch ? dateSearch->end : core::now();
        range = dateText(newest, core::DateFormatStyle::shortStyle) + " \u279E " +
                dateText(quakesFiltered->back()->timestamp, core::DateFormatStyle::shortStyle);
    } else if (dateSearch) {
        // With no rows, a date search shows its own end and start.
        range = dateText(dateSearch->end, core::DateFormatStyle::shortStyle) + " \u279E " +
                dateText(dateSearch->start, core::DateFormatStyle::shortStyle);
    } else {
        range = dateText(core::now(), core::DateFormatStyle::shortStyle) + " \u279E 2013";
    }
    if (const auto& description = shownSearch_.description) {
        // The search description leads the range, joined by "・".
        return *description + "\u30FB" + range;
    }
    return range;
}

std::shared_ptr<ui::View> GenericEventListController::viewForHeader(ui::TableView& table,
                                                                    std::size_t section) {
    const double width = table.frame().width();
    const double height = EventSectionLayout::headerHeight;
    // A new header view is built on every call.
    auto header = std::make_shared<ui::View>(graphics::Rect(0, 0, width, height));
    header->setBackgroundColor(graphics::Color::named("tableHead"));
    // Two 0.5-high lines, one at the top and one at the bottom of the header.
    for (double y : {0.0, height}) {
        auto line = std::make_shared<ui::View>(graphics::Rect(0, y, width, 0.5));
        line->setBackgroundColor(graphics::Color::named("tableHeadLine"));
        // The lines and the title stay across the header when the table widens (a turn).
        line->setAutoresizingMask(ui::flexibleWidth);
        header->addSubview(line);
    }
    // The label is inset 14 points on each side.
    auto label = std::make_shared<ui::Label>(graphics::Rect(14, 4, width - 28, 19));
    label->setAutoresizingMask(ui::flexibleWidth);
    label->setBackgroundColor(graphics::Color::clear());
    // When the named color or font is missing, the label keeps its defaults.
    if (auto color = graphics::Color::named("tableHeadTint")) {
        label->setTextColor(*color);
    }
    if (auto font = graphics::Font::named("HelveticaNeue-Bold", 13)) {
        label->setFont(*font);
    }
    label->setText(titleForHeader(table, section));
    header->addSubview(label);
    return header;
}

std::optional<double> GenericEventListController::heightForHeader(ui::TableView&, std::size_t) {
    return EventSectionLayout::headerHeight;
}

std::optional<double> GenericEventListController::heightForRow(ui::TableView&,
                                                               const ui::IndexPath& indexPath) {
    if (!quakesFiltered) {
        // Before filtered rows exist, every row gets the default height.
        return EventSectionLayout::rowHeight;
    }
    return sectionLayout().heightForRow(indexPath);
}

void GenericEventListController::didSelectRow(ui::TableView& table,
                                              const ui::IndexPath& indexPath) {
    if (!eqs() || eqs()->isTsunami()) {
        return;
    }
    const auto layout = sectionLayout();
    // Tsunami rows, missing rows and the empty-list row do nothing on tap.
    if (!quakesFiltered || layout.isEmptyListRow(indexPath)) {
        return;
    }
    if (const auto selected = event(indexPath)) {
        // Events with a tweetId open nothing; other events segue to the detail.
        if (!selected->tweetId) {
            performSegue(kDetailViewSegue);
        }
        return;
    }
    // Any other row is the load-more row: its spinner starts, then loadMore fetches.
    if (auto cell = std::dynamic_pointer_cast<LoadMoreCell>(table.cellForRow(indexPath))) {
        cell->activity->startAnimating();
    }
    loadMore();
}

std::shared_ptr<ui::ViewController> GenericEventListController::previewController(
    const ui::IndexPath& indexPath) {
    if (!eqs()) {
        return nullptr;
    }
    if (eqs()->isTsunami()) {
        // Out-of-range paths give no preview.
        if (indexPath.section >= rows.size() || indexPath.row >= rows[indexPath.section].size()) {
            return nullptr;
        }
        return tsunamiDetailOf(rows[indexPath.section][indexPath.row]);
    }
    EventDetailRequest request;
    // The preview gets the row's event without history or buttons; a non-event row passes nullptr.
    request.event = event(indexPath);
    request.eqs = eqs();
    request.disablePullDown = true;
    return openEventDetail(request);
}

std::shared_ptr<ui::ContextMenuConfiguration> GenericEventListController::contextMenuConfiguration(
    ui::TableView&, const ui::IndexPath& indexPath, graphics::Point) {
    // Context menus exist only on phones.
    if (!isPhone() || !eqs()) {
        return nullptr;
    }
    if (!eqs()->isTsunami()) {
        const auto shown = event(indexPath);
        // Load-more rows, empty-list rows and events with a tweetId get no menu, matching
        // didSelectRow.
        if (!shown || shown->tweetId) {
            return nullptr;
        }
    } else if (indexPath.section >= rows.size() ||
               indexPath.row >= rows[indexPath.section].size()) {
        return nullptr;
    }
    auto configuration = std::make_shared<ui::ContextMenuConfiguration>();
    // The index path is read back in willPerformPreviewAction through std::any_cast.
    configuration->identifier = indexPath;
    std::weak_ptr<GenericEventListController> weak = self();
    configuration->previewProvider = [weak, indexPath]() -> std::shared_ptr<ui::ViewController> {
        auto list = weak.lock();
        return list ? list->previewController(indexPath) : nullptr;
    };
    return configuration;
}

void GenericEventListController::willPerformPreviewAction(
    ui::TableView&, const ui::ContextMenuConfiguration& configuration,
    ui::ContextMenuAnimator& animator) {
    // An identifier that is not an IndexPath yields nullptr and ends the action.
    const auto* indexPath = std::any_cast<ui::IndexPath>(&configuration.identifier);
    if (!indexPath || !eqs()) {
        return;
    }
    std::shared_ptr<ui::ViewController> screen;
    if (eqs()->isTsunami()) {
        if (indexPath->section < rows.size() && indexPath->row < rows[indexPath->section].size()) {
            screen = tsunamiDetailOf(rows[indexPath->section][indexPath->row]);
        }
    } else if (const auto shown = event(*indexPath); shown && !shown->tweetId) {
        // Committing a preview opens the full detail: history, buttons and all events, unlike the
        // preview itself.
        EventDetailRequest request;
        request.event = shown;
        request.eqs = eqs();
        request.historyAllowed = true;
        request.showsButtons = true;
        request.disablePullDown = true;
        request.events = quakes;
        screen = openEventDetail(request);
    }
    if (!screen) {
        return;
    }
    std::weak_ptr<GenericEventListController> weak = self();
    animator.addAnimations([weak, screen] {
        auto list = weak.lock();
        if (!list) {
            return;
        }
        // The screen is pushed when a navigation controller exists, otherwise shown from the list.
        if (auto navigation = list->navigationController()) {
            navigation->pushViewController(screen, true);
        } else {
            list->show(screen, std::any(list));
        }
    });
}

void GenericEventListController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // A zero content height means the table holds no rows yet, so dragging triggers a reload.
    if (scrollView.contentSize().height == 0.0) {
        reloadTable();
    }
}

}  // namespace riri
