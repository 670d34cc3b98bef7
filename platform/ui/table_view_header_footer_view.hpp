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

    void layoutSubviews() override;

  private:
    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

}  // namespace platform::ui
