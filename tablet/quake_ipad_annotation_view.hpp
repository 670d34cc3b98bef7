#pragma once

#include <memory>
#include <string>

#include "maps/annotations/marker_bubble.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"

namespace riri {

/// The marker of an event on the tablet's detail map: selecting it opens the event bubble as
/// a popover on the marker (it stays a popover in every size class and closes on a tap
/// outside); deselecting it closes what the detail map shows. On a phone, or away from the
/// tablet's split view, it is the plain event marker.
class QuakeiPadAnnotationView : public QuakeBaseAnnotationView, public MarkerBubblePopoverDelegate {
  public:
    using QuakeBaseAnnotationView::QuakeBaseAnnotationView;
    std::string className() const override { return "QuakeiPadAnnotationView"; }

    void setSelected(bool selected, bool animated) override;
};

}  // namespace riri
