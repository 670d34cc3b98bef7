#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

/// A section header or footer with a text label and a content view; reusable by
/// identifier like cells.
class TableViewHeaderFooterView : public View {
  public:
    explicit TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier = std::nullopt);

    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    virtual void prepareForReuse() {}

    /// Where the title sits when the view is taller than it: a header's above the rows, at
    /// its bottom; a footer's below them, at its top.
    enum class TitlePlacement { centre, top, bottom };
    void setTitlePlacement(TitlePlacement placement) { placement_ = placement; }

    /// The width and height a title takes in a table of that width, wrapping as needed.
    static double titleWidth(double tableWidth);
    static double titleHeight(const std::string& title, double width);

    void layoutSubviews() override;

  private:
    TitlePlacement placement_ = TitlePlacement::centre;
    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

}  // namespace platform::ui
