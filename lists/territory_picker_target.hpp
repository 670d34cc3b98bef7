#pragma once

#include <memory>
#include <optional>
#include <string>

namespace riri {

class GenericEventListController;

/// What a list hands the territory picker it opens through "regionFilterSegue": the list
/// that takes the answer (kept weakly) and the stored filter value. The picker screen
/// implements it.
class TerritoryPickerTarget {
  public:
    virtual ~TerritoryPickerTarget() = default;
    virtual void setPickerDelegate(std::weak_ptr<GenericEventListController> list) = 0;
    virtual void setCurrentSelection(std::optional<std::string> selection) = 0;
};

}  // namespace riri
