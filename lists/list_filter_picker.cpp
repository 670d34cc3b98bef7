#include "lists/list_filter_picker.hpp"

#include "lists/generic_event_list_controller.hpp"
#include "lists/list_defaults.hpp"

namespace riri {

void ListFilterPicker::setPickerDelegate(std::weak_ptr<GenericEventListController> list) {
    auto owner = list.lock();
    delegate = std::static_pointer_cast<BaseTerritorySearchDelegate>(owner);
    // The lists' own settings and position: the distance row reads and keeps its radius there.
    defaults = listDefaults();
    if (owner) {
        position = owner->position;
    }
}

void ListFilterPicker::setCurrentSelection(std::optional<std::string> selection) {
    currentSelection = std::move(selection);
}

}  // namespace riri
