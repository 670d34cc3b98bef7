#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// A continent row of the territory pickers; its prototype carries the name.
class ContinentCell : public platform::ui::TableViewCell {
  public:
    explicit ContinentCell(platform::ui::TableViewCellStyle style = {},
                           std::optional<std::string> reuseIdentifier = std::nullopt);
    void awakeFromNib();
    std::shared_ptr<platform::ui::Label> name;
};

/// An agency row of the agency picker: its code and, when it has one, its description.
class AgencyCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "agencyCell";
    explicit AgencyCell(platform::ui::TableViewCellStyle style = {},
                        std::optional<std::string> reuseIdentifier = kReuseIdentifier);
    void awakeFromNib();
    /// The texts take the row's whole width, whatever the width of the picker.
    void layoutSubviews() override;
    std::shared_ptr<platform::ui::Label> agency_name;
    std::shared_ptr<platform::ui::Label> agency_description;
};

/// A territory row of the territory pickers: its display name and its flag.
class CountryCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "countryCell";
    explicit CountryCell(platform::ui::TableViewCellStyle style = {},
                         std::optional<std::string> reuseIdentifier = kReuseIdentifier);
    void awakeFromNib();
    /// The name takes the row's whole width, whatever the width of the picker.
    void layoutSubviews() override;
    std::shared_ptr<platform::ui::Label> country_name;
    std::shared_ptr<platform::ui::ImageView> country_flag;
};

}  // namespace riri
