#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::map {

class AnnotationView;

/// The bubble over a selected annotation view: its annotation's title and subtitle between
/// the view's left and right accessories.
class CalloutView : public ui::View {
  public:
    CalloutView();
    std::string className() const override { return "CalloutView"; }

    /// Fills the bubble for `view` and places it above the view (in the map's space), as
    /// wide as its texts need and within the map's bounds as far as they allow.
    void present(AnnotationView& view, const graphics::Rect& viewFrameInMap,
                 const graphics::Rect& mapBounds);
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitle_; }
    const std::shared_ptr<ui::View>& leftAccessory() const { return left_; }
    const std::shared_ptr<ui::View>& rightAccessory() const { return right_; }

  private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subtitle_;
    std::shared_ptr<ui::View> left_;
    std::shared_ptr<ui::View> right_;
};

}  // namespace platform::map
