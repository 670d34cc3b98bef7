#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lists/territory_picker_target.hpp"
#include "search/timeline_filter_territory_search_vc.hpp"

namespace riri {

/// The lists' territory and distance filter as the world list opens it: the list that
/// opens it becomes its delegate, and the stored filter its current selection.
class ListFilterPicker : public TimelineFilterTerritorySearchVC, public TerritoryPickerTarget {
  public:
    void setPickerDelegate(std::weak_ptr<GenericEventListController> list) override;
    void setCurrentSelection(std::optional<std::string> selection) override;
};

}  // namespace riri
