#pragma once

namespace platform::ui {

class ViewController;

/// Which way up the interface stands.
enum class InterfaceOrientation {
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

constexpr bool isLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::landscapeLeft ||
           orientation == InterfaceOrientation::landscapeRight;
}

/// The orientation's bit in a controller's supportedInterfaceOrientations() mask.
constexpr unsigned orientationBit(InterfaceOrientation orientation) {
    return 1u << static_cast<unsigned>(orientation);
}

/// A quarter turn of the device: counter-clockwise (left) or clockwise (right).
enum class DeviceTurn { left, right };

/// The orientation the interface takes when a device held at `from` turns a quarter. A phone
/// turned left from portrait has its home edge on the right: landscapeRight.
InterfaceOrientation turned(InterfaceOrientation from, DeviceTurn turn);

/// A controller that wants to know before the interface turns.
class RotationResponder {
  public:
    virtual ~RotationResponder() = default;
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation,
                                                  double duration) = 0;
};

/// Tells every controller under `root` (its children, depth first, then what it presents)
/// that is a RotationResponder that the interface is about to turn.
void announceRotation(ViewController& root, InterfaceOrientation orientation, double duration);

}  // namespace platform::ui
