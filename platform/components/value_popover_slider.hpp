#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// A slider that shows a small box with a text above its thumb while the user drags it. The
/// owner sets the text (`setPopoverText`) from its value-changed action; the box follows the
/// thumb and hides when the drag ends.
class ValuePopoverSlider : public ui::Slider {
  public:
    ValuePopoverSlider();
    explicit ValuePopoverSlider(const graphics::Rect& frame);

    std::string className() const override { return "ValuePopoverSlider"; }

    /// The box above the thumb and its label.
    const std::shared_ptr<ui::View>& popover() const { return popover_; }
    const std::shared_ptr<ui::Label>& popoverLabel() const { return label_; }
    void setPopoverText(const std::string& text);
    std::optional<std::string> popoverText() const { return label_->text(); }
    bool isPopoverVisible() const { return !popover_->isHidden(); }

    /// Acts as the user touching the thumb, moving it through `values` and letting go: the
    /// box shows from the touch until the release, value-changed goes out for every step.
    bool userTrack(const std::vector<float>& values);
    /// The touch down on the thumb: shows the box over it.
    void beginTracking();
    /// The release: hides the box.
    void endTracking();

    /// The finger's touch shows the box until it lifts.
    bool touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void touchCancelled() override;

  private:
    void placePopover();

    std::shared_ptr<ui::View> popover_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace platform::components
