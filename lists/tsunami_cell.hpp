#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/tsunami_statement.hpp"
#include "model/ui/ui_view_with_gradient.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The row of one tsunami statement: agency and source, place in upper case, issue time and
/// the flag of the territory. The views belong to the cell's content view; the fields point
/// at them.
class TsunamiCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "tsunamiCell";
    explicit TsunamiCell(platform::ui::TableViewCellStyle style = {},
                         std::optional<std::string> reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "TsunamiCell"; }

    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::Label> source;
    std::weak_ptr<platform::ui::Label> location;
    std::weak_ptr<platform::ui::ImageView> flag;
    std::weak_ptr<UIViewWithGradient> cellBgView;
    std::weak_ptr<platform::ui::ImageView> rightarrow;
    /// The statement of the row; the list sets it after configure().
    std::shared_ptr<const TsunamiStatement> tsunami;

    /// Fills the texts and the flag from the statement; a reused cell keeps nothing of the
    /// row it showed before.
    virtual void configure(const TsunamiStatement& statement);
    /// No statement changes nothing.
    void configure(const std::shared_ptr<const TsunamiStatement>& statement);
    /// The fixed colours.
    void awakeFromNib();

    /// "agency・source", with every "_" of the source read as a blank.
    static std::string sourceText(const TsunamiStatement& statement);
    /// The issue time: "<age>, <time>" today and yesterday, "<day month>, <time>" before.
    static std::string timeText(platform::core::Date issued, platform::core::Date now,
                                const std::optional<std::string>& localeIdentifier);

    void layoutSubviews() override;
};

}  // namespace riri
