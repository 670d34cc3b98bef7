/*
 * Sizes a square by where the epicentre falls, then centres it on the epicentre's projected map
 * point.
 */
#include "extensions/morrowtide/event_map_square.hpp"

namespace riri {

double EventMapSquare::side(platform::location::Coordinate epicentre) {
    // Strict comparisons keep the bounds inside, so a latitude of exactly 49.45 still gets
    // kNearSide.
    const bool outside = epicentre.latitude < 34.66 || epicentre.latitude > 49.45 ||
                         epicentre.longitude < 1.1 || epicentre.longitude > 21.62;
    return outside ? kFarSide : kNearSide;
}

platform::map::MapRect EventMapSquare::rect(platform::location::Coordinate epicentre) {
    const double length = side(epicentre);
    const auto centre = platform::map::mapPointForCoordinate(epicentre);
    return {{centre.x - length / 2, centre.y - length / 2}, {length, length}};
}

}  // namespace riri
