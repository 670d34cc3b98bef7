#include "platform/ui/interface_orientation.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/ui/view_controller.hpp"

namespace platform::ui {

InterfaceOrientation turned(InterfaceOrientation from, DeviceTurn turn) {
    // Counter-clockwise, one quarter at a time.
    constexpr InterfaceOrientation kLeftwards[] = {
        InterfaceOrientation::portrait, InterfaceOrientation::landscapeRight,
        InterfaceOrientation::portraitUpsideDown, InterfaceOrientation::landscapeLeft};
    const auto at =
        static_cast<std::size_t>(std::find(std::begin(kLeftwards), std::end(kLeftwards), from) -
                                 std::begin(kLeftwards)) %
        4;
    return kLeftwards[(at + (turn == DeviceTurn::left ? 1 : 3)) % 4];
}

void announceRotation(ViewController& root, InterfaceOrientation orientation, double duration) {
    // The tree is copied first: a responder may dismiss what the root presents.
    const std::vector<std::shared_ptr<ViewController>> children = root.children();
    if (auto* responder = dynamic_cast<RotationResponder*>(&root)) {
        responder->willRotateToInterfaceOrientation(orientation, duration);
    }
    for (const auto& child : children) {
        announceRotation(*child, orientation, duration);
    }
    // presentedViewController() also answers for the host; only this controller's own counts.
    if (auto presented = root.presentedViewController();
        presented && presented->presentingViewController().get() == &root) {
        announceRotation(*presented, orientation, duration);
    }
}

}  // namespace platform::ui
