#pragma once

#include <memory>
#include <stdexcept>

namespace riri::testing {

/// The view an outlet points at; a test that finds it gone stops there.
template <class T>
T& held(const std::weak_ptr<T>& outlet) {
    auto view = outlet.lock();
    if (!view) {
        throw std::logic_error("outlet without its view");
    }
    return *view;
}

}  // namespace riri::testing
