#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/map/callout_placement.hpp"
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

    /// Fills the bubble for `view` (as wide as its texts need, only the map's width cuts
    /// them) and places it above the view (in the map's space), within the map's bounds and
    /// clear of the views drawn over the map as far as they allow. With `mayPan` it answers
    /// how far the map's content should move for that, and stands where it will be after.
    CalloutPlacement present(AnnotationView& view, const graphics::Rect& viewFrameInMap,
                             const CalloutRoom& room, bool mayPan = false);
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
