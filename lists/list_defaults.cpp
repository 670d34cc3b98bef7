/*
 * Returns the defaults store that AppSingleton holds.
 */
#include "lists/list_defaults.hpp"

#include "app/app_singleton.hpp"

namespace riri {

std::shared_ptr<platform::core::UserDefaults> listDefaults() {
    return AppSingleton::shared().defaults;
}

}  // namespace riri
