#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "maps/annotations/quake_base_annotation_view.hpp"
#include "platform/graphics/animation_layer.hpp"
#include "platform/graphics/color.hpp"

namespace riri {

/// An event marker with a pulsing halo: every cycle a ring grows from the centre through
/// three glowing ring images (40, 70 and 100 points) while it fades out, then nothing shows
/// until the next cycle. The glow's colour tells the event's age.
class SVPulsingAnnotationView : public QuakeBaseAnnotationView {
  public:
    /// A pulsing marker for an event annotation, its halo already running. Callers pass
    /// event annotations only; any other gets the marker without a halo.
    explicit SVPulsingAnnotationView(std::shared_ptr<platform::map::Annotation> annotation,
                                     Disclosure disclosure = Disclosure::shown);
    std::string className() const override { return "SVPulsingAnnotationView"; }

    const std::optional<platform::graphics::Color>& annotationColor() const {
        return _annotationColor;
    }
    /// Sets the glow's colour and rebuilds the halo in it.
    void setAnnotationColor(const platform::graphics::Color& color);
    /// The halo layer, built first when there is none.
    virtual std::shared_ptr<platform::graphics::AnimationLayer> haloLayer();

    /// The glow colour of each age class.
    static platform::graphics::Color haloColor(int ageClass);
    /// The halo's ring images in a glow colour at a screen scale, in the order they show:
    /// drawn once per colour and scale and shared, so a caller off the main thread can draw
    /// them before the first halo needs them.
    static std::vector<platform::graphics::Image> haloRings(const platform::graphics::Color& glow,
                                                            double scale);

    std::optional<platform::graphics::Color> _annotationColor;
    std::optional<double> pulseAnimationDuration;
    std::optional<double> delayBetweenPulseCycles;
    /// The halo while it exists; owners that restart the halo take it out, empty this and
    /// add haloLayer() to the view's layer.
    std::shared_ptr<platform::graphics::AnimationLayer> _haloLayer;
};

}  // namespace riri
