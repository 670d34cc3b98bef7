#pragma once

#include <memory>

#include "maps/screens/events_map_controller.hpp"
#include "search/search_menu_host.hpp"

namespace riri {

/// The events map as a host of the catalogue-search menu: the criteria go through the shared
/// operations with the map's store, magnitude filter and refresh; the pickers' answers go to
/// the map's own answers, which also move the map to the searched area. Holds the map weakly.
class EventsMapSearchHost : public SearchMenuHost,
                            public BaseTerritorySearchDelegate,
                            public AgencyBrowserDelegate,
                            public BasePlaceSearchDelegate,
                            public std::enable_shared_from_this<EventsMapSearchHost> {
  public:
    explicit EventsMapSearchHost(std::weak_ptr<EventsMapController> map) : map_(std::move(map)) {}

    const std::shared_ptr<RiridodoriSingleton>& eqs() const override;
    std::optional<platform::core::DateInterval> searchInterval() const override;
    void resetMagnitudeFilter() override;
    void loadEvents(bool force) override;

    std::shared_ptr<platform::ui::ViewController> searchPresenter() override;
    std::shared_ptr<BaseTerritorySearchDelegate> territoryReceiver() override;
    std::shared_ptr<AgencyBrowserDelegate> agencyReceiver() override;
    std::shared_ptr<BasePlaceSearchDelegate> placeReceiver() override;
    std::shared_ptr<platform::components::DateRangePickerDelegate> dateReceiver() override;
    void setSearchInterval(std::optional<platform::core::DateInterval> interval) override;
    void runDateSearch() override;
    bool offersMapAreaSearch() const override { return true; }
    bool upperCasesTerritoryDescription() const override { return true; }
    std::optional<platform::location::Coordinate> visibleTopLeft() const override;
    std::optional<platform::location::Coordinate> visibleBottomRight() const override;

    void baseTerritorySearch(platform::ui::ViewController& sender,
                             const std::optional<std::string>& territoryCode,
                             const std::optional<std::string>& description,
                             bool remoteSearch) override;
    void agencyBrowser(platform::ui::ViewController& sender, const std::string& agency,
                       const std::string& name) override;
    void basePlaceSearchDidFind(platform::ui::ViewController& sender, const std::string& name,
                                const platform::location::Coordinate& coordinate,
                                const Completion& completion) override;
    void basePlaceSearchDidSelect(platform::ui::ViewController& sender,
                                  const platform::components::LocalSearchCompletion& suggestion,
                                  const Completion& completion) override;
    void basePlaceSearchDidSelectPlace(platform::ui::ViewController& sender,
                                       const std::string& title, const std::string& placeID,
                                       const platform::components::AutocompleteSessionToken& token,
                                       const Completion& completion) override;

  private:
    std::weak_ptr<EventsMapController> map_;
};

}  // namespace riri
