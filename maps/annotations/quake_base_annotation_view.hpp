#pragma once

#include <memory>
#include <optional>
#include <string>

#include "maps/annotations/event_marker_class.hpp"
#include "model/ingv_event.hpp"
#include "platform/map/annotation_view.hpp"

namespace riri {

/// The marker of one event on every map: an icon by the event's age and magnitude, a
/// drawing priority by age, and on a phone a callout with a detail-disclosure button (tag
/// 2). Views are reused per identifier (reuseIdentifier()), which fixes icon and priority.
class QuakeBaseAnnotationView : public platform::map::AnnotationView {
  public:
    /// Whether a phone's callout gets the detail-disclosure button.
    enum class Disclosure { shown, none };

    /// The marker of `annotation` (any annotation; one that is no event gets the identifier
    /// "impossible" and no image). A map whose callouts have no disclosure says so, and its
    /// thousands of markers are spared a button each.
    explicit QuakeBaseAnnotationView(std::shared_ptr<platform::map::Annotation> annotation,
                                     Disclosure disclosure = Disclosure::shown);
    std::string className() const override { return "QuakeBaseAnnotationView"; }

    using AnnotationView::reuseIdentifier;
    /// "RECENT-5" ... "HIST-0" for an event, "impossible" for anything else.
    static std::string reuseIdentifier(const platform::map::Annotation* annotation);

    /// What an event's classes make of its marker: worked out once per view, by a caller
    /// that needs the identifier first (to dequeue) and then makes the view with it.
    struct Look {
        std::string reuseIdentifier;
        std::optional<EventAgeClass> age;  // none for an annotation that is no event
        int magnitudeClass = 0;
    };
    static Look lookOf(const platform::map::Annotation* annotation);
    /// The look of `event` (null: no event) at `now`.
    static Look lookOf(const INGVEvent* event, platform::core::Date now);
    QuakeBaseAnnotationView(std::shared_ptr<platform::map::Annotation> annotation,
                            Disclosure disclosure, Look look);
};

}  // namespace riri
