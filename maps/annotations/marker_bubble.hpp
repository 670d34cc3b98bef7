#pragma once

#include <memory>
#include <vector>

#include "platform/map/annotation_view.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/view.hpp"

// How a marker on the tablet's detail map shows its bubble: a popover on the marker over the
// detail map, the map, the master list and the detail's toolbar staying usable beside it.
namespace riri {

/// What the tablet's detail map offers a marker's bubble: its toolbar, which stays usable
/// while the bubble is open.
class MarkerBubbleHost {
  public:
    virtual ~MarkerBubbleHost() = default;
    virtual std::shared_ptr<platform::ui::View> bubblePassthroughToolBar() const = 0;
};

/// The popover answers of a marker that shows a bubble: a tap outside closes it, and it
/// stays a popover in every size class. Mixed into the marker's annotation view.
class MarkerBubblePopoverDelegate : public platform::ui::PresentationControllerDelegate {
  public:
    bool presentationControllerShouldDismiss(platform::ui::PresentationController&) override {
        return true;
    }
    /// A bubble the user closed (Escape, a tap outside) leaves its marker deselected, so that
    /// a tap on the marker opens the bubble again.
    void presentationControllerDidDismiss(platform::ui::PresentationController&) override;
    platform::ui::ModalPresentationStyle adaptivePresentationStyle(
        platform::ui::PresentationController&,
        const platform::graphics::TraitCollection&) override {
        return platform::ui::ModalPresentationStyle::none;
    }
};

/// The split view at the root of the application's window; none outside the tablet layout.
std::shared_ptr<platform::ui::SplitViewController> rootSplitViewController();

/// The views that take taps while a marker's bubble is open, in this order: the map holding
/// the marker (three superviews up), the master list's view and its navigation bar (the
/// split view's first child), the detail's toolbar when the detail is a MarkerBubbleHost.
std::vector<std::shared_ptr<platform::ui::View>> bubblePassthroughViews(
    const platform::map::AnnotationView& marker, const platform::ui::SplitViewController& split);

/// Presents `bubble` from the split view's detail map as a popover on `marker` (its bounds
/// moved 1 point left) with the permitted arrows and the pass-through views above;
/// `delegate` answers the popover's questions.
void presentMarkerBubble(const std::shared_ptr<platform::map::AnnotationView>& marker,
                         const std::shared_ptr<platform::ui::NavigationController>& bubble,
                         std::weak_ptr<platform::ui::PresentationControllerDelegate> delegate,
                         unsigned arrows, const platform::ui::SplitViewController& split,
                         bool animated);

}  // namespace riri
