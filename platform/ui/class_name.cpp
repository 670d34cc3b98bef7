/*
 * Turns a type_info into its demangled name without the namespace qualifiers before any template
 * arguments, falling back to the raw name when demangling fails.
 */
#include "platform/ui/class_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform::ui {

std::string unqualifiedClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto templateStart = name.find('<');
    const auto head = name.substr(0, templateStart);
    const auto separator = head.rfind("::");
    if (separator != std::string::npos) {
        // Only qualifiers before the first '<' are cut: "a::B<c::D>" gives "B<c::D>".
        name = name.substr(separator + 2);
    }
    return name;
}

}  // namespace platform::ui
