#pragma once

#include <memory>
#include <string>

#include "maps/annotations/marker_bubble.hpp"
#include "maps/annotations/pulsator.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/map/annotation_view.hpp"

namespace riri {

/// The marker of a tsunami statement: no image and no callout, pulsing circles whose size
/// and colour tell the alert category. The pulse starts again when the application becomes
/// active. On a tablet, selecting it shows the tsunami bubble as a popover over the detail
/// map; deselecting it dismisses what the detail map shows.
class TsunamiAnnotationView : public platform::map::AnnotationView,
                              public MarkerBubblePopoverDelegate {
  public:
    /// The marker of a statement annotation, its pulse running.
    explicit TsunamiAnnotationView(std::shared_ptr<platform::map::Annotation> annotation);
    ~TsunamiAnnotationView() override;
    std::string className() const override { return "TsunamiAnnotationView"; }

    using AnnotationView::reuseIdentifier;
    /// "TsunamiStatement-<category>".
    static std::string reuseIdentifier(const std::string& category);
    /// The circles' radius and colour asset for a category (compared in lower case).
    struct Look {
        double radius;
        const char* colorName;
    };
    static Look lookForCategory(const std::string& category);

    const std::shared_ptr<Pulsator>& pulsator() const { return pulsator_; }
    /// Adds the pulsator to the view's layer, sizes and colours it for the category and
    /// starts it.
    virtual void configurePulsator(const std::string& category);
    /// The application became active: the pulse starts again.
    void reStart();

    void setSelected(bool selected, bool animated) override;

  private:
    void showBubble(bool selected, bool animated);

    std::shared_ptr<Pulsator> pulsator_;
    platform::core::ObservationToken becameActive_;
};

}  // namespace riri
