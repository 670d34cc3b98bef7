/*
 * Lays out and shows sectioned rows, supplied by a data source, inside a scroll view.
 * computeLayout asks the data source and delegate for counts, titles and heights, and caches each
 * section's row tops and heights. ensureLayout rebuilds that cache only while layoutValid_ is
 * false, and every geometry query goes through it. updateVisible turns the cache and the scroll
 * position into cells, headers and footers, and recycles cells into per-identifier pools. Touch
 * and drag handlers route input to row selection, the refresh control or the row swipe, whose
 * strip is placed during updateVisible.
 */
#include "platform/ui/table_view.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/context_menu_controller.hpp"

namespace platform::ui {
namespace {

// Row height used when neither the delegate nor the table's rowHeight gives a non-negative value.
constexpr double kDefaultRowHeight = 44;

/// The swipe action a table offers for an editable row whose delegate offers none.
std::shared_ptr<SwipeActionsConfiguration> deleteRowActions(std::weak_ptr<View> weakTable,
                                                            const IndexPath& indexPath) {
    auto configuration = std::make_shared<SwipeActionsConfiguration>();
    configuration->actions.push_back(std::make_shared<ContextualAction>(
        ContextualActionStyle::destructive, "Delete",
        [weakTable, indexPath](ContextualAction&, View*, std::function<void(bool)> completion) {
            // The table is looked up only when the action runs and is held weakly, so the action
            // does not keep it alive; if the table or its data source is gone, nothing is
            // committed and the completion gets false.
            auto table = std::static_pointer_cast<TableView>(weakTable.lock());
            auto source = table ? table->dataSource() : nullptr;
            if (source) {
                source->commitEditing(*table, TableViewCellEditingStyle::deleteStyle, indexPath);
            }
            // The completion is called on every path, and the swipe ends on it whatever it
            // reports.
            completion(source != nullptr);
        }));
    return configuration;
}

}  // namespace

TableView::TableView(const graphics::Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::plain ? graphics::Color::systemBackground()
                                                      : graphics::Color::systemGroupedBackground());
    alwaysBounceVertical = true;
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> source) {
    dataSource_ = std::move(source);
    // Replacing either provider reloads, so the cached layout and the shown cells never mix the
    // old provider's data with the new.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same delegate also receives the scroll view's callbacks.
    setScrollDelegate(delegate);
    reloadData();
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

void TableView::registerHeaderFooter(const std::string& identifier, HeaderFooterFactory factory) {
    headerFactories_[identifier] = std::move(factory);
}

// Pooled cells come back with selection and highlight cleared before prepareForReuse; only newly
// made cells count in cellsCreated_.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto& pool = cellPool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->setSelected(false);
        cell->setHighlighted(false);
        cell->prepareForReuse();
        return cell;
    }
    // Gives null when nothing is pooled and the identifier has no registered factory, or an empty
    // one.
    if (auto it = cellFactories_.find(identifier); it != cellFactories_.end() && it->second) {
        auto cell = it->second(identifier);
        if (cell) {
            ++cellsCreated_;
        }
        return cell;
    }
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath&) {
    // The index path is not used; this variant differs only in throwing std::logic_error when no
    // cell can be had.
    auto cell = dequeueReusableCell(identifier);
    if (!cell) {
        throw std::logic_error("TableView: no cell registered for identifier \"" + identifier +
                               "\"");
    }
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& identifier) {
    auto& pool = headerPool_[identifier];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    if (auto it = headerFactories_.find(identifier); it != headerFactories_.end() && it->second) {
        return it->second(identifier);
    }
    return nullptr;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    // Static cells and cells without a reuse identifier are not pooled.
    if (cell && !cell->isStatic() && cell->reuseIdentifier()) {
        cellPool_[*cell->reuseIdentifier()].push_back(cell);
    }
}

void TableView::reloadData() {
    // The swipe closes first, because its row may not exist once the data changes.
    swipe_.close();
    for (auto& [path, cell] : visible_) {
        cell->removeFromSuperview();
        recycle(cell);
    }
    visible_.clear();
    // Headers and footers go back to the header pool only when they are TableViewHeaderFooterViews
    // with a reuse identifier; other views are just dropped.
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [section, view] : *map) {
            view->removeFromSuperview();
            if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
                hf && hf->reuseIdentifier()) {
                headerPool_[*hf->reuseIdentifier()].push_back(hf);
            }
        }
        map->clear();
    }
    selected_.clear();
    // Only the cache is marked stale; sections are queried again on the next ensureLayout.
    layoutValid_ = false;
    setNeedsLayout();
}

// Every partial update falls back to a full reload, and the sections or rows passed in are
// ignored.
void TableView::reloadSections(const std::vector<std::size_t>&) {
    reloadData();
}
void TableView::reloadRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::insertRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::deleteRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::insertSections(const std::vector<std::size_t>&) {
    reloadData();
}
void TableView::deleteSections(const std::vector<std::size_t>&) {
    reloadData();
}

// updates run first, then one reload and an immediate layout so that queries made in completion
// see the new counts; completion always gets true.
void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    const std::function<void(bool)>& completion) {
    if (updates) {
        updates();
    }
    reloadData();
    ensureLayout();
    if (completion) {
        completion(true);
    }
}

std::size_t TableView::numberOfSections() {
    // Counts come from the cached layout, so they reflect the data source as of the last rebuild.
    ensureLayout();
    return sections_.size();
}

std::size_t TableView::numberOfRows(std::size_t section) {
    ensureLayout();
    return section < sections_.size() ? sections_[section].rowHeights.size() : 0;
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    replacePart(tableHeaderView_, std::move(view));
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    replacePart(tableFooterView_, std::move(view));
    layoutValid_ = false;
    setNeedsLayout();
}

// Unlike the table header and footer, a background view takes no part in the content height, so
// the layout cache is left valid.
void TableView::setBackgroundView(std::shared_ptr<View> view) {
    replacePart(backgroundView_, std::move(view), 0);
    setNeedsLayout();
}

void TableView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    // Takes back the top inset that the old control added while refreshing, so the inset does not
    // stay grown for a control that is gone.
    if (refreshInsetAdded_ && refreshControl_) {
        auto inset = contentInset();
        inset.top -= refreshControl_->frame().height();
        setContentInset(inset);
        refreshInsetAdded_ = false;
    }
    replacePart(refreshControl_, std::move(control), 0);
    setNeedsLayout();
}

bool TableView::contentFollowsPull() const {
    return refreshControl_ && refreshControl_->isEnabled();
}

bool TableView::pointerDragBegan(graphics::Point startInView, graphics::Point translation) {
    // A finger that drags is no tap on a row, nor one that only hides a swipe.
    touchCancelled();
    // Example: a translation of (-12, 3) is sideways and leftward, and on a row with actions it
    // starts a swipe; (2, -12) scrolls. A drag on the row that is already swiped continues that
    // swipe.
    const bool sideways = std::abs(translation.x) > std::abs(translation.y);
    const auto row = sideways ? indexPathForRow(startInView) : std::nullopt;
    if (row && row == swipe_.row()) {
        swipeDragging_ = true;
    } else {
        if (swipe_.row()) {
            swipe_.close();
        }
        if (row && translation.x < 0) {
            if (auto actions = trailingSwipeActions(*row)) {
                swipe_.begin(*row, std::move(actions));
                swipeDragging_ = true;
            }
        }
    }
    // The first movement is applied here, so the start of the drag is not lost.
    return pointerDragged(translation);
}

bool TableView::pointerDragged(graphics::Point delta) {
    if (!swipeDragging_) {
        const bool moved = ScrollView::pointerDragged(delta);
        placeRefreshControl();
        return moved;
    }
    // While swiping, deltas move the row rather than the content, and the table reports the
    // movement as handled.
    swipe_.drag(delta.x);
    updateVisible();
    return true;
}

std::shared_ptr<View> TableView::hitTest(graphics::Point point) {
    auto hit = ScrollView::hitTest(point);
    // With a swipe open, a hit outside its strip goes to the table itself, so the touch reaches
    // touchBegan and closes the swipe instead of reaching a cell.
    if (hit && swipe_.row() && !swipe_.owns(*hit)) {
        return weak_from_this().lock();
    }
    return hit;
}

void TableView::pointerDragEnded() {
    if (swipeDragging_) {
        swipeDragging_ = false;
        swipe_.settle();
        updateVisible();
        return;
    }
    // The pull counts as a refresh once it reaches the control's full height.
    const bool pulled = refreshControl_ && pullDistance() >= refreshControl_->frame().height();
    if (pulled) {
        refreshControl_->userPull();
        placeRefreshControl();  // a refreshing control keeps the list below it
    }
    ScrollView::pointerDragEnded();
    placeRefreshControl();
}

void TableView::placeRefreshControl() {
    if (!refreshControl_) {
        return;
    }
    const double height = refreshControl_->frame().height();
    const bool refreshing = refreshControl_->isRefreshing();
    // The inset changes only when the refreshing state changes, tracked in refreshInsetAdded_, so
    // repeated calls never add the height twice; for example, a 60-point control that starts
    // refreshing adds 60 to the top inset, and the 60 comes off when it stops.
    if (refreshing != refreshInsetAdded_) {
        auto inset = contentInset();
        inset.top += refreshing ? height : -height;
        setContentInset(inset);
        refreshInsetAdded_ = refreshing;
        const graphics::Point resting = clampedOffset(contentOffset());
        // When the content is not being pulled, an offset that the new inset puts out of range
        // snaps back; during a pull the drag keeps control.
        if (pullDistance() == 0 && !(resting == contentOffset())) {
            setContentOffset(resting);
        }
    }
    // The control sits just above the part of the inset that is not its own: a 60-point control
    // with 20 points of other inset goes to y = -80 whether or not it is refreshing.
    const double ownTop = contentInset().top - (refreshInsetAdded_ ? height : 0);
    const graphics::Rect place(0, -ownTop - height, bounds().width(), height);
    if (!(refreshControl_->frame() == place)) {
        refreshControl_->setFrame(place);
    }
    // Hidden unless it is refreshing or the content is being pulled down.
    refreshControl_->setHidden(!refreshing && pullDistance() <= 0);
}

bool TableView::touchBegan(const Touch& touch) {
    // While a swipe is open, a touch is claimed only to close the swipe on release; it never
    // highlights or selects a row.
    if (swipe_.row()) {
        touchHidesSwipe_ = true;
        return true;
    }
    // No highlight when selection or interaction is off; a touch that is not on a row is not
    // claimed.
    touchedRow_ = allowsSelection && isUserInteractionEnabled()
                      ? indexPathForRow(convertFromWindow(touch.location))
                      : std::nullopt;
    if (!touchedRow_) {
        return false;
    }
    if (auto cell = cellForRow(*touchedRow_)) {
        cell->setHighlighted(true);
    }
    return true;
}

void TableView::touchEnded(const Touch& touch) {
    if (touchHidesSwipe_) {
        touchHidesSwipe_ = false;
        swipe_.close();
        updateVisible();
        return;
    }
    const auto row = touchedRow_;
    // touchCancelled clears the highlight and touchedRow_, so the copy taken above is the one
    // checked.
    touchCancelled();
    // The tap counts only when the finger lifts over the same row it went down on.
    if (row && indexPathForRow(convertFromWindow(touch.location)) == row) {
        tapRow(*row);
    }
}

void TableView::touchCancelled() {
    touchHidesSwipe_ = false;
    if (touchedRow_) {
        if (auto cell = cellForRow(*touchedRow_)) {
            cell->setHighlighted(false);
        }
    }
    touchedRow_.reset();
}

bool TableView::beginContextMenu(graphics::Point locationInView) {
    const auto row = indexPathForRow(locationInView);
    return row && ContextMenuController::presentForRow(*this, *row);
}

void TableView::ensureLayout() {
    if (!layoutValid_) {
        computeLayout();
    }
}

void TableView::computeLayout() {
    // Setting the flag first means a query made from a callback during the rebuild does not start
    // another rebuild.
    layoutValid_ = true;
    ++reloadCount_;
    sections_.clear();
    auto source = dataSource();
    auto del = delegate();
    const bool plain = style_ == TableViewStyle::plain;
    // A header's or footer's height: the delegate's, else the table's, else the style's
    // height for one with or without a title.
    // A title wraps over as many lines as it needs; the end grows with it.
    const double titleWidth = TableViewHeaderFooterView::titleWidth(bounds().width());
    // Example for a plain table with no delegate height and a negative sectionHeaderHeight: a
    // title 18 high gives max(28, 18 + 10) = 28, and one 36 high gives 46; no title gives 0 in a
    // plain table and 18 in a grouped one.
    const auto sectionEndHeight = [plain, titleWidth](std::optional<double> asked,
                                                      double tableHeight,
                                                      const std::optional<std::string>& title) {
        if (asked && *asked >= 0) {
            return *asked;
        }
        if (tableHeight >= 0) {
            return tableHeight;
        }
        if (title) {
            const double minimum = plain ? 28.0 : 38.0;
            return std::max(minimum, TableViewHeaderFooterView::titleHeight(*title, titleWidth) +
                                         (plain ? 10.0 : 22.0));
        }
        return plain ? 0.0 : 18.0;
    };
    // y runs down the content: the table header, then for each section its header padding, header,
    // rows and footer.
    double y = 0;
    if (tableHeaderView_) {
        y += tableHeaderView_->frame().height();
    }
    const std::size_t count = source ? source->numberOfSections(*this) : 0;
    for (std::size_t s = 0; s < count; ++s) {
        SectionLayout layout;
        layout.top = y;
        layout.headerTitle = source->titleForHeader(*this, s);
        layout.footerTitle = source->titleForFooter(*this, s);
        layout.headerHeight = sectionEndHeight(del ? del->heightForHeader(*this, s) : std::nullopt,
                                               sectionHeaderHeight, layout.headerTitle);
        // Top padding goes in only above a header that has height, so a zero-height header adds no
        // gap.
        if (layout.headerHeight > 0) {
            y += sectionHeaderTopPadding;
        }
        y += layout.headerHeight;
        const std::size_t rows = source->numberOfRows(*this, s);
        layout.rowTops.reserve(rows);
        layout.rowHeights.reserve(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            std::optional<double> h =
                del ? del->heightForRow(*this, IndexPath{s, r}) : std::nullopt;
            // A missing or negative delegate height falls back to the table's rowHeight, then to
            // 44.
            if (!h || *h < 0) {
                h = rowHeight >= 0 ? rowHeight : kDefaultRowHeight;
            }
            layout.rowTops.push_back(y);
            layout.rowHeights.push_back(*h);
            y += *h;
        }
        layout.footerTop = y;
        layout.footerHeight = sectionEndHeight(del ? del->heightForFooter(*this, s) : std::nullopt,
                                               sectionFooterHeight, layout.footerTitle);
        y += layout.footerHeight;
        layout.bottom = y;
        sections_.push_back(std::move(layout));
    }
    // The table footer is placed after the last section; the header's height was counted first,
    // and only its frame is set here.
    if (tableFooterView_) {
        tableFooterView_->setFrame(
            graphics::Rect(0, y, bounds().width(), tableFooterView_->frame().height()));
        y += tableFooterView_->frame().height();
    }
    if (tableHeaderView_) {
        tableHeaderView_->setFrame(
            graphics::Rect(0, 0, bounds().width(), tableHeaderView_->frame().height()));
    }
    setContentSize({bounds().width(), y});
}

bool TableView::validRow(const IndexPath& p) {
    ensureLayout();
    return p.section < sections_.size() && p.row < sections_[p.section].rowHeights.size();
}

graphics::Rect TableView::rectForRow(const IndexPath& p) {
    if (!validRow(p)) {
        return {};
    }
    const auto& s = sections_[p.section];
    return graphics::Rect(0, s.rowTops[p.row], bounds().width(), s.rowHeights[p.row]);
}

graphics::Rect TableView::rectForHeader(std::size_t section) {
    ensureLayout();
    if (section >= sections_.size()) {
        return {};
    }
    const auto& s = sections_[section];
    // The header rect starts below its top padding, matching how computeLayout advances y.
    return graphics::Rect(0, s.top + (s.headerHeight > 0 ? sectionHeaderTopPadding : 0),
                          bounds().width(), s.headerHeight);
}

graphics::Rect TableView::rectForFooter(std::size_t section) {
    ensureLayout();
    if (section >= sections_.size()) {
        return {};
    }
    const auto& s = sections_[section];
    return graphics::Rect(0, s.footerTop, bounds().width(), s.footerHeight);
}

graphics::Rect TableView::rectForSection(std::size_t section) {
    ensureLayout();
    if (section >= sections_.size()) {
        return {};
    }
    const auto& s = sections_[section];
    return graphics::Rect(0, s.top, bounds().width(), s.bottom - s.top);
}

std::optional<IndexPath> TableView::indexPathForRow(graphics::Point point) {
    ensureLayout();
    // Sections are picked by vertical range, then a binary search finds the row to check. Example:
    // rows at tops 0, 44 and 88, each 44 high, with y = 50 start at row 1, which holds it. A point
    // in a section header or footer gives null.
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const auto& s = sections_[si];
        if (point.y < s.top || point.y >= s.bottom) {
            continue;
        }
        for (std::size_t r = s.firstRowEndingBelow(point.y);
             r < s.rowTops.size() && s.rowTops[r] <= point.y; ++r) {
            if (point.y >= s.rowTops[r] && point.y < s.rowTops[r] + s.rowHeights[r]) {
                return IndexPath{si, r};
            }
        }
    }
    return std::nullopt;
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position,
                            bool animated) {
    if (!validRow(indexPath)) {
        return;
    }
    const graphics::Rect row = rectForRow(indexPath);
    const double height = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::top:
            y = row.minY();
            break;
        case TableViewScrollPosition::middle:
            y = row.midY() - height / 2;
            break;
        case TableViewScrollPosition::bottom:
            y = row.maxY() - height;
            break;
        case TableViewScrollPosition::none:
            // With none, the view scrolls only as far as it must to show the whole row, and not at
            // all if the row is already in view.
            if (row.minY() < y) {
                y = row.minY();
            } else if (row.maxY() > y + height) {
                y = row.maxY() - height;
            }
            break;
    }
    // Kept in the scrollable range: content 500 high in a 400-point view caps the offset at 100,
    // and content shorter than the view pins it at 0.
    y = std::clamp(y, 0.0, std::max(0.0, contentSize().height - height));
    setContentOffset({contentOffset().x, y}, animated);
}

std::shared_ptr<View> TableView::makeHeaderFooter(std::size_t section, bool header) {
    // A delegate's view wins; otherwise a standard view is made only when the section has a title,
    // with the title placed at the bottom for a header and at the top for a footer.
    auto del = delegate();
    std::shared_ptr<View> view =
        del ? (header ? del->viewForHeader(*this, section) : del->viewForFooter(*this, section))
            : nullptr;
    if (view) {
        return view;
    }
    const auto& title = header ? sections_[section].headerTitle : sections_[section].footerTitle;
    if (!title) {
        return nullptr;
    }
    auto made = std::make_shared<TableViewHeaderFooterView>();
    made->textLabel()->setText(*title);
    made->setTitlePlacement(header ? TableViewHeaderFooterView::TitlePlacement::bottom
                                   : TableViewHeaderFooterView::TitlePlacement::top);
    return made;
}

std::size_t TableView::SectionLayout::firstRowEndingBelow(double y) const {
    // The row holding `y` is the last one starting at or above it.
    const auto after = std::upper_bound(rowTops.begin(), rowTops.end(), y);
    // Example: tops 0, 44, 88 and y = 50: upper_bound finds 88 at index 2, so row 1 is returned; y
    // = -5 has no top at or above it and gives 0.
    return after == rowTops.begin() ? 0 : static_cast<std::size_t>(after - rowTops.begin()) - 1;
}

void TableView::updateVisible() {
    ensureLayout();
    auto source = dataSource();
    auto del = delegate();
    const graphics::Rect visibleRect(contentOffset(), bounds().size);
    const double width = bounds().width();
    std::set<IndexPath> shown;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
        const auto& s = sections_[si];
        // Sections wholly outside the visible rect are skipped.
        if (s.bottom <= visibleRect.minY() || s.top >= visibleRect.maxY()) {
            continue;
        }
        for (std::size_t r = s.firstRowEndingBelow(visibleRect.minY());
             r < s.rowTops.size() && s.rowTops[r] < visibleRect.maxY(); ++r) {
            const graphics::Rect row(0, s.rowTops[r], width, s.rowHeights[r]);
            // Rows of zero height never get a cell.
            if (row.height() > 0 && row.intersects(visibleRect)) {
                shown.insert(IndexPath{si, r});
            }
        }
    }
    // Cells that left view are pooled before any new ones are made, so the data source can dequeue
    // them again in the same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!shown.contains(it->first)) {
            it->second->removeFromSuperview();
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& path : shown) {
        auto it = visible_.find(path);
        std::shared_ptr<TableViewCell> cell;
        if (it == visible_.end()) {
            // A null cell from the data source leaves the row empty.
            cell = source ? source->cellForRow(*this, path) : nullptr;
            if (!cell) {
                continue;
            }
            // A new cell takes its selected state from selected_, which keeps the selection while
            // cells come and go.
            cell->setSelected(selected_.contains(path));
            addSubview(cell);
            visible_[path] = cell;
            cell->setFrame(rectForRow(path));
            if (del) {
                del->willDisplayCell(*this, *cell, path);
            }
        } else {
            cell = it->second;
            cell->setFrame(rectForRow(path));
        }
    }
    // The swipe is laid out after every cell has its plain row frame, so its offset is applied on
    // top; if its row has scrolled out of view, the swipe ends.
    if (const auto swiped = swipe_.row()) {
        if (auto it = visible_.find(*swiped); it != visible_.end()) {
            swipe_.layout(it->second, rectForRow(*swiped));
        } else {
            swipe_.close();
        }
    }
    // Section headers and footers on show.
    for (bool header : {true, false}) {
        // Headers and footers that leave view are removed, not pooled, and are made again when
        // their section comes back.
        auto& views = header ? headers_ : footers_;
        for (std::size_t si = 0; si < sections_.size(); ++si) {
            const graphics::Rect r = header ? rectForHeader(si) : rectForFooter(si);
            const bool onShow = r.height() > 0 && r.intersects(visibleRect);
            auto it = views.find(si);
            if (!onShow) {
                if (it != views.end()) {
                    it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                auto view = makeHeaderFooter(si, header);
                if (!view) {
                    continue;
                }
                addSubview(view);
                views[si] = view;
                // Only headers get a willDisplay callback.
                if (header && del) {
                    del->willDisplayHeaderView(*this, *view, si);
                }
                it = views.find(si);
            }
            it->second->setFrame(r);
        }
    }
    if (backgroundView_) {
        backgroundView_->setFrame(visibleRect);
        // The background view follows the visible rect and stays behind the cells.
        sendSubviewToBack(backgroundView_);
    }
}

void TableView::layoutSubviews() {
    // The refresh control is placed first, because its inset change can move the content offset
    // that updateVisible reads.
    placeRefreshControl();
    updateVisible();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    updateVisible();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisible();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) {
    // updateVisible runs first so the answer matches the current scroll position; a row that is
    // not on show gives null.
    updateVisible();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Searches only the cells on show, without updating them first.
    for (const auto& [path, c] : visible_) {
        if (c.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerView(std::size_t section) {
    updateVisible();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerView(std::size_t section) {
    updateVisible();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

void TableView::selectRow(const std::optional<IndexPath>& indexPath, bool,
                          TableViewScrollPosition position) {
    if (!indexPath) {
        // A null path clears every selection; the loop walks a copy because deselectRow erases
        // from selected_.
        for (const auto& path : std::set(selected_)) {
            deselectRow(path, false);
        }
        return;
    }
    if (!validRow(*indexPath)) {
        return;
    }
    // With single selection, every other row is dropped first, with no delegate calls, unlike
    // tapRow.
    if (!allowsMultipleSelection) {
        for (const auto& path : std::set(selected_)) {
            if (path != *indexPath) {
                deselectRow(path, false);
            }
        }
    }
    selected_.insert(*indexPath);
    if (auto it = visible_.find(*indexPath); it != visible_.end()) {
        it->second->setSelected(true);
    }
    if (position != TableViewScrollPosition::none) {
        scrollToRow(*indexPath, position, false);
    }
}

void TableView::deselectRow(const IndexPath& indexPath, bool) {
    selected_.erase(indexPath);
    if (auto it = visible_.find(indexPath); it != visible_.end()) {
        it->second->setSelected(false);
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) {
        return std::nullopt;
    }
    // With several rows selected, the first in the set's IndexPath order is returned.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

bool TableView::tapRow(const IndexPath& indexPath) {
    // willSelectRow may redirect or refuse the tap. With multiple selection, a tap on a selected
    // row deselects it and returns false. Otherwise other rows are deselected with didDeselectRow,
    // then the target is selected and didSelectRow follows.
    if (!allowsSelection || !isUserInteractionEnabled() || !validRow(indexPath)) {
        return false;
    }
    // self holds the table alive while the delegate callbacks below run.
    auto self = weak_from_this().lock();
    // A visible cell with interaction off cannot be tapped; a row that is not on show has no cell
    // and passes this check.
    if (auto cell = cellForRow(indexPath); cell && !cell->isUserInteractionEnabled()) {
        return false;
    }
    auto del = delegate();
    std::optional<IndexPath> target = del ? del->willSelectRow(*this, indexPath) : indexPath;
    if (!target || !validRow(*target)) {
        return false;
    }
    if (allowsMultipleSelection && selected_.contains(*target)) {
        deselectRow(*target, true);
        if (del) {
            del->didDeselectRow(*this, *target);
        }
        return false;
    }
    if (!allowsMultipleSelection) {
        for (const auto& path : std::set(selected_)) {
            if (path != *target) {
                deselectRow(path, true);
                if (del) {
                    del->didDeselectRow(*this, path);
                }
            }
        }
    }
    selectRow(*target, true);
    if (del) {
        del->didSelectRow(*this, *target);
    }
    return true;
}

void TableView::tapAccessoryButton(const IndexPath& indexPath) {
    if (auto del = delegate(); del && validRow(indexPath)) {
        del->accessoryButtonTapped(*this, indexPath);
    }
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

std::shared_ptr<SwipeActionsConfiguration> TableView::trailingSwipeActions(
    const IndexPath& indexPath) {
    auto source = dataSource();
    // Only rows the data source reports as editable get actions.
    if (!source || !validRow(indexPath) || !source->canEditRow(*this, indexPath)) {
        return nullptr;
    }
    auto del = delegate();
    auto configuration = del ? del->trailingSwipeActions(*this, indexPath) : nullptr;
    // When the delegate gives no configuration, a Delete action is supplied if there is no
    // delegate or the delegate's editing style for the row is delete.
    if (!configuration && (!del || del->editingStyleForRow(*this, indexPath) ==
                                       TableViewCellEditingStyle::deleteStyle)) {
        configuration = deleteRowActions(weak_from_this(), indexPath);
    }
    // An empty configuration counts as none, so a swipe always starts with at least one action.
    return configuration && !configuration->actions.empty() ? configuration : nullptr;
}

void TableView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    if (separatorStyle == TableViewSeparatorStyle::none) {
        return;
    }
    context.setFillColor(separatorColor.value_or(graphics::Color::separator()));
    for (const auto& [path, cell] : visible_) {
        // The line starts where the row's content does, inside the safe area.
        const graphics::Rect r = cell->frame();
        const double left = separatorInset.left + cell->safeAreaInsets().left;
        context.fillRect(graphics::Rect(r.minX() + left, r.maxY() - 0.5,
                                        std::max(0.0, r.width() - left - separatorInset.right),
                                        0.5));
    }
}

void TableView::describe(ViewDescription& out) const {
    ScrollView::describe(out);
    std::vector<std::string> rows;
    for (const auto& s : sections_) {
        // Row counts come from the cached layout as it stands; describe does not rebuild it.
        rows.push_back(std::to_string(s.rowHeights.size()));
    }
    out.set("rowsPerSection", rows);
    if (!selected_.empty()) {
        std::vector<std::string> selected;
        for (const auto& p : selected_) {
            selected.push_back(std::to_string(p.section) + "." + std::to_string(p.row));
        }
        out.set("selectedRows", selected);
    }
}

std::shared_ptr<ContextMenuConfiguration> TableView::userLongPressRow(
    const IndexPath& indexPath, std::shared_ptr<ViewController>* preview) {
    auto del = delegate();
    if (!del || !validRow(indexPath)) {
        return nullptr;
    }
    const auto rect = rectForRow(indexPath);
    auto configuration = del->contextMenuConfiguration(*this, indexPath, rect.center());
    // The preview is made only when the caller asks for one and the configuration has a provider.
    if (configuration && preview && configuration->previewProvider) {
        *preview = configuration->previewProvider();
    }
    return configuration;
}

bool TableView::userCommitPreview(const IndexPath& indexPath) {
    // The delegate is asked again for a configuration, without a preview, and the call gives false
    // when none comes back.
    auto configuration = userLongPressRow(indexPath);
    auto del = delegate();
    if (!configuration || !del) {
        return false;
    }
    ContextMenuAnimator animator;
    del->willPerformPreviewAction(*this, *configuration, animator);
    animator.run();
    return true;
}

}  // namespace platform::ui
