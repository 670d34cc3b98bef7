#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_controller.hpp"
#include "tablet/search/search_popover_delegate.hpp"

namespace riri {

/// The tablet's catalogue-search menu: six rows (cancel, by date, by place, by territory, by
/// agency, by the map's visible region), each icon orange while the world store holds that
/// kind of criterion. A tap closes the popover and, once it is gone, hands the choice to the
/// delegate, so that a picker the delegate opens is presented from the list and not from the
/// closing popover. A dismissal by a tap outside reports nothing. Main queue only.
class iPadSearchPopover : public platform::ui::TableViewController {
  public:
    static constexpr std::size_t kRowCount = 6;
    /// The rows' height in the popover's layout.
    static constexpr double kRowHeight = 60.0;

    iPadSearchPopover();
    std::string className() const override { return "iPadSearchPopover"; }

    /// The rows' outlets (row 1 first): icon, title and subtitle.
    std::array<std::weak_ptr<platform::ui::ImageView>, kRowCount> imagev;
    std::array<std::weak_ptr<platform::ui::Label>, kRowCount> titles;
    std::array<std::weak_ptr<platform::ui::Label>, kRowCount> subtitles;
    /// Set by the presenter.
    std::weak_ptr<SearchPopoverDelegate> delegate;

    /// The choice of a row index; an index past the rows cancels.
    static SearchPopoverChoice choiceForRow(std::size_t row);

    void viewDidLoad() override;
    std::optional<double> heightForRow(platform::ui::TableView&,
                                       const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;

  private:
    void buildRows();
};

}  // namespace riri
