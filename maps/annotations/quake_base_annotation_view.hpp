#pragma once

#include <memory>
#include <string>

#include "platform/map/annotation_view.hpp"

namespace riri {

/// The marker of one event on every map: an icon by the event's age and magnitude, a
/// drawing priority by age, and on a phone a callout with a detail-disclosure button (tag
/// 2). Views are reused per identifier (reuseIdentifier()), which fixes icon and priority.
class QuakeBaseAnnotationView : public platform::map::AnnotationView {
  public:
    /// The marker of `annotation` (any annotation; one that is no event gets the identifier
    /// "impossible" and no image).
    explicit QuakeBaseAnnotationView(std::shared_ptr<platform::map::Annotation> annotation);
    std::string className() const override { return "QuakeBaseAnnotationView"; }

    using AnnotationView::reuseIdentifier;
    /// "RECENT-5" ... "HIST-0" for an event, "impossible" for anything else.
    static std::string reuseIdentifier(const platform::map::Annotation* annotation);
};

}  // namespace riri
