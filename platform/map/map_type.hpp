#pragma once

namespace platform::map {

/// The look of the base map.
enum class MapType { standard, satellite, hybrid, satelliteFlyover, hybridFlyover, mutedStandard };

/// Where an overlay is drawn: with the roads, or above the labels too.
enum class OverlayLevel { aboveRoads, aboveLabels };

}  // namespace platform::map
