#pragma once

#include <string>
#include <typeinfo>

namespace platform::ui {

/// The unqualified class name of a dynamic type ("riri::EventCell" gives "EventCell"), as
/// dumps and logs show views and controllers.
std::string unqualifiedClassName(const std::type_info& type);

}  // namespace platform::ui
