#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/intents/hosted_view_controlling.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_data_source.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// QuendorUI's principal view controller: under Siri's answer to the country intent it lists
/// the country's most significant recent events from "countrydata.json", newest first, and a
/// last row naming the data sources. It shows the file only after a successful answer and
/// only when the file answers the intent's territory.
class IntentViewController : public platform::ui::ViewController,
                             public platform::intents::HostedViewControlling,
                             public platform::ui::TableViewDataSource {
  public:
    static constexpr const char* kCreditsIdentifier = "creditsCell";

    /// 10 rows on a phone, 13 elsewhere.
    IntentViewController();
    std::string className() const override { return "IntentViewController"; }

    std::weak_ptr<platform::ui::TableView> eventListTable;
    const std::size_t maxEventRows;
    std::optional<std::vector<std::shared_ptr<const INGVEvent>>> events;
    std::optional<std::string> datasources;

    void loadView() override;

    void configureViewForParameters(const platform::intents::InteractionParameters& parameters,
                                    const platform::intents::Interaction& interaction,
                                    platform::intents::InteractiveBehavior behavior,
                                    const platform::intents::ExtensionContext& context,
                                    ConfigureCompletion completion) override;

    std::size_t numberOfRows(platform::ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  private:
    /// The answer shown nothing: (false, no parameters, zero size).
    static void showNothing(const ConfigureCompletion& completion);
};

}  // namespace riri
