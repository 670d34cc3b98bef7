#pragma once

#include <string>

#include "platform/ui/view.hpp"

namespace platform::ui {

/// The view tree as JSON: per view its class, frame, hidden flag and alpha, colours by
/// name, texts, fonts, images, accessibility and the controller that owns it, then its
/// subviews in order. Lays the tree out first. Used by black-box tests and the headless
/// application.
class ViewDump {
  public:
    /// `indent` < 0 gives compact JSON.
    static std::string json(View& view, int indent = 2);
    /// Skips hidden views and their subtrees.
    static std::string visibleJson(View& view, int indent = 2);
};

}  // namespace platform::ui
