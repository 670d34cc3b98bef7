#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/contextual_action.hpp"
#include "platform/ui/index_path.hpp"

namespace platform::ui {

class Button;
class TableView;
class View;

/// One row's trailing actions, shown by the user's leftward drag: the row's cell slides left
/// and the actions' buttons fill the space it leaves, each in its colour with its title, the
/// first action at the trailing edge. A lift past half of the buttons' width leaves them
/// open, else the row slides back. A tap on a button runs its action's handler; the swipe
/// ends when the handler calls its completion (once, whatever it answers), or when the user
/// taps elsewhere or drags the row back. Full swipes are not offered.
class TableRowSwipe {
  public:
    /// Points of padding either side of a button's title, and the narrowest button.
    static constexpr double kTitlePadding = 15;
    static constexpr double kMinimumButtonWidth = 74;

    explicit TableRowSwipe(TableView& table);
    ~TableRowSwipe();
    TableRowSwipe(const TableRowSwipe&) = delete;
    TableRowSwipe& operator=(const TableRowSwipe&) = delete;

    /// The row being swiped, if any.
    const std::optional<IndexPath>& row() const { return row_; }
    /// How far the row has slid left, in points.
    double offset() const { return offset_; }
    /// The width of all the buttons, which the row slides by when open.
    double actionsWidth() const { return actionsWidth_; }

    /// Starts a swipe of a row offering these actions (at least one).
    void begin(const IndexPath& row, std::shared_ptr<SwipeActionsConfiguration> actions);
    /// The finger moved sideways by dx points (negative: to the left).
    void drag(double dx);
    /// The finger lifted: open fully past half of the buttons' width, else close.
    void settle();
    /// Hides the actions; the row slides back.
    void close();
    /// Places the swiped row's cell and the buttons (the table calls it as it lays out rows).
    void layout(const std::shared_ptr<View>& cell, const graphics::Rect& rowRect);
    /// Whether a view is one of the buttons or their strip.
    bool owns(const View& view) const;

  private:
    void perform(std::size_t index);

    TableView& table_;
    std::optional<IndexPath> row_;
    std::shared_ptr<SwipeActionsConfiguration> actions_;
    std::shared_ptr<View> strip_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<double> widths_;
    double actionsWidth_ = 0;
    double offset_ = 0;
    /// Tells one swipe from the next, so a late completion ends only its own.
    std::uint64_t session_ = 0;
    bool performing_ = false;
};

}  // namespace platform::ui
