#include "lists/list_defaults.hpp"

namespace riri {

std::shared_ptr<platform::core::UserDefaults> listDefaults() {
    return platform::core::UserDefaults::standard();
}

}  // namespace riri
