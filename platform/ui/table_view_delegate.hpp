#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/context_menu.hpp"
#include "platform/ui/contextual_action.hpp"
#include "platform/ui/index_path.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table_view_data_source.hpp"

namespace platform::ui {

class TableView;
class TableViewCell;
class View;

/// What a table asks of and tells its delegate. Heights left unanswered (none) use the
/// table's own row, header and footer heights.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeader(TableView&, std::size_t) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, std::size_t) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, std::size_t) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, std::size_t) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void willDisplayHeaderView(TableView&, View&, std::size_t) {}
    /// The row to select instead (none: do not select).
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual void accessoryButtonTapped(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::deleteStyle;
    }
    virtual std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActions(TableView&,
                                                                            const IndexPath&) {
        return nullptr;
    }
    virtual std::shared_ptr<SwipeActionsConfiguration> leadingSwipeActions(TableView&,
                                                                           const IndexPath&) {
        return nullptr;
    }
    /// The preview (and menu) of a long press on a row; none: no menu.
    virtual std::shared_ptr<ContextMenuConfiguration> contextMenuConfiguration(TableView&,
                                                                               const IndexPath&,
                                                                               graphics::Point) {
        return nullptr;
    }
    /// The user committed the preview of `configuration`.
    virtual void willPerformPreviewAction(TableView&, const ContextMenuConfiguration&,
                                          ContextMenuAnimator&) {}
};

}  // namespace platform::ui
