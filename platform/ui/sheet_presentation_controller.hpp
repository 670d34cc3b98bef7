#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/presentation_controller.hpp"

namespace platform::ui {

/// A height a sheet can rest at: "medium", "large" or a custom one with its height.
struct SheetDetent {
    std::string identifier;
    std::optional<double> height;

    static SheetDetent medium() { return {"medium", std::nullopt}; }
    static SheetDetent large() { return {"large", std::nullopt}; }
    static SheetDetent custom(std::string identifier, double height) {
        return {std::move(identifier), height};
    }
    friend bool operator==(const SheetDetent&, const SheetDetent&) = default;
};

/// Options of a page or form sheet: its detents and grabber.
class SheetPresentationController : public PresentationController {
  public:
    using PresentationController::PresentationController;

    std::vector<SheetDetent> detents{SheetDetent::large()};
    std::optional<std::string> selectedDetentIdentifier;
    std::optional<std::string> largestUndimmedDetentIdentifier;
    bool prefersGrabberVisible = false;
    bool prefersScrollingExpandsWhenScrolledToEdge = true;
    std::optional<double> preferredCornerRadius;
};

}  // namespace platform::ui
