#pragma once

#include <string>

#include "search/base_territory_search_vc.hpp"

namespace riri {

/// The region list of an alert zone's place picker: the world, the six continents, the
/// lower 48 United States, the state lists of the United States and Canada, then every
/// country. The choice goes back to the place picker (`delegate`).
class ApnsTerritorySearchVC : public BaseTerritorySearchVC {
  public:
    static constexpr std::size_t kAreaRows = 10;
    /// The region keys of the area rows 0 to 7; rows 8 and 9 open the state lists.
    static const char* const kAreaKeys[8];

    std::string className() const override { return "ApnsTerritorySearchVC"; }

    void back();

    std::size_t numberOfRows(platform::ui::TableView&, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    void prepare(platform::ui::StoryboardSegue& segue, const std::any& sender) override;
    void viewDidLoad() override;

  private:
    void choose(const std::optional<std::string>& code);
};

}  // namespace riri
