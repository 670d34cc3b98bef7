#include "lists/list_filter_picker.hpp"

#include "lists/generic_event_list_controller.hpp"

namespace riri {

void ListFilterPicker::setPickerDelegate(std::weak_ptr<GenericEventListController> list) {
    delegate = std::static_pointer_cast<BaseTerritorySearchDelegate>(list.lock());
}

void ListFilterPicker::setCurrentSelection(std::optional<std::string> selection) {
    currentSelection = std::move(selection);
}

}  // namespace riri
