#pragma once

#include "platform/ui/segmented_control.hpp"

namespace riri {

/// The look of a segmented control on a navigation bar or toolbar: titles in "themedLabel"
/// (system font 20 pt, semibold), "tableBackground" when selected and "labelDisabled" when
/// disabled; the selected segment in "controlsTint" over "segmentBackgroundOnBar"; drawn at
/// 90 %.
void styleBarSegmentedControl(platform::ui::SegmentedControl& control);

}  // namespace riri
