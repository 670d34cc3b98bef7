#pragma once

#include <optional>
#include <string>

#include "platform/ui/view_controller.hpp"

namespace riri {

/// Receiver of a territory picker. `remoteSearch` true asks for a catalogue search by
/// territory; false sets a list filter or an alert zone's region. A code and description
/// both absent mean the user cancelled the filter picker.
class BaseTerritorySearchDelegate {
  public:
    virtual ~BaseTerritorySearchDelegate() = default;
    virtual void baseTerritorySearch(platform::ui::ViewController& sender,
                                     const std::optional<std::string>& territoryCode,
                                     const std::optional<std::string>& description,
                                     bool remoteSearch) = 0;
    /// The distance filter around the device was chosen, named by `description`. Only the
    /// lists' filter picker sends it; receivers that are offered that picker implement it.
    virtual void baseTerritorySearchWithRadius(platform::ui::ViewController& /*sender*/,
                                               const std::string& /*description*/) {}
};

}  // namespace riri
