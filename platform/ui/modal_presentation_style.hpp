#pragma once

namespace platform::ui {

/// How a presented controller is shown. `automatic` is a page sheet; `none` is what an
/// adaptive delegate answers to keep the requested style.
enum class ModalPresentationStyle {
    automatic,
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    custom,
    overFullScreen,
    overCurrentContext,
    popover,
    none
};

enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

}  // namespace platform::ui
