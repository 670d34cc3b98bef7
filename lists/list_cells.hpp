#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/ui/ui_view_with_gradient.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The row after the events that asks for older ones: a spinner that the list starts when
/// the row is tapped, over a flat background.
class LoadMoreCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "LoadMoreCell";
    explicit LoadMoreCell(platform::ui::TableViewCellStyle style = {},
                          std::optional<std::string> reuseIdentifier = kReuseIdentifier);
    void awakeFromNib();

    std::shared_ptr<platform::ui::ActivityIndicator> activity;
    std::shared_ptr<UIViewWithGradient> cellBgView;
    std::shared_ptr<platform::ui::Label> label;
    std::shared_ptr<platform::ui::ImageView> downloadView;
};

/// The row that stands for an empty result; the list sets its text.
class NoActivityCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "NoActivityCell";
    explicit NoActivityCell(platform::ui::TableViewCellStyle style = {},
                            std::optional<std::string> reuseIdentifier = kReuseIdentifier);
    void awakeFromNib();

    /// Multi-line text (no editable text view exists in this interface layer).
    std::shared_ptr<platform::ui::Label> textView;
};

/// A new view of type T on top of `parent`'s subviews (the cells' outlets).
template <class T>
std::shared_ptr<T> addSubviewTo(platform::ui::View& parent) {
    auto view = std::make_shared<T>();
    parent.addSubview(view);
    return view;
}

/// Sets a label's text colour to a named colour of the catalogue, when it has one.
void setNamedTextColor(platform::ui::Label& label, const char* colorName);

}  // namespace riri
