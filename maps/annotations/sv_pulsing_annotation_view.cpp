/*
 * A quake marker with a pulsing halo in its age colour. The constructor passes the event's age
 * colour to setAnnotationColor, which drops any old halo layer and adds the one haloLayer builds.
 * haloLayer builds the layer once, centred on the view. It runs an endlessly repeating group that
 * steps through prerendered rings while the layer grows and fades.
 */
#include "maps/annotations/sv_pulsing_annotation_view.hpp"

#include <limits>

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "maps/annotations/halo_ring_image.hpp"
#include "platform/core/clock.hpp"
#include "platform/graphics/screen.hpp"

namespace riri {

namespace graphics = platform::graphics;

SVPulsingAnnotationView::SVPulsingAnnotationView(
    std::shared_ptr<platform::map::Annotation> annotation, Disclosure disclosure)
    : QuakeBaseAnnotationView(annotation, disclosure),
      pulseAnimationDuration(1.0),
      delayBetweenPulseCycles(1.0) {
    // An annotation that is no event gets no colour, so no halo layer is ever added.
    const auto event = eventOf(annotation.get());
    if (!event) {
        return;
    }
    setAnnotationColor(
        haloColor(static_cast<int>(eventAgeClass(event->timestamp, platform::core::now()))));
}

graphics::Color SVPulsingAnnotationView::haloColor(int ageClass) {
    switch (static_cast<EventAgeClass>(ageClass)) {
        case EventAgeClass::recent:
            return graphics::Color(155.0 / 255, 0, 0, 1);
        case EventAgeClass::past:
            return graphics::Color(253.0 / 255, 180.0 / 255, 53.0 / 255, 1);
        case EventAgeClass::historic:
            break;
    }
    // Historic, and any int outside the enum's values, falls through to grey.
    return graphics::Color(129.0 / 255, 129.0 / 255, 129.0 / 255, 1);
}

std::vector<graphics::Image> SVPulsingAnnotationView::haloRings(const graphics::Color& glow,
                                                                double scale) {
    std::vector<graphics::Image> rings;
    // A ring that fails to draw is skipped, which shortens the sequence of contents.
    for (const double diameter : {40.0, 70.0, 100.0}) {
        if (auto ring = haloRingImage(diameter, glow, scale)) {
            rings.push_back(std::move(*ring));
        }
    }
    return rings;
}

void SVPulsingAnnotationView::setAnnotationColor(const graphics::Color& color) {
    // A grey-and-opacity colour would need turning into red, green and blue of the grey;
    // colours here always hold red, green and blue, so it is kept as given.
    _annotationColor = color;
    // Removing the old layer first keeps a second colour change from stacking two halos.
    if (_haloLayer) {
        _haloLayer->removeFromSuperlayer();
    }
    _haloLayer.reset();
    rootLayer()->addSublayer(haloLayer());
}

std::shared_ptr<graphics::AnimationLayer> SVPulsingAnnotationView::haloLayer() {
    if (_haloLayer) {
        return _haloLayer;
    }
    const double scale = graphics::Screen::main().scale;
    auto halo = graphics::AnimationLayer::make();
    halo->bounds = {0, 0, 100, 100};
    halo->position = {bounds().width() / 2, bounds().height() / 2};
    halo->contentsScale = scale;
    // Without a colour or durations (a view not made for an event) there is nothing to pulse.
    if (!_annotationColor || !pulseAnimationDuration || !delayBetweenPulseCycles) {
        _haloLayer = halo;
        return halo;
    }
    const double duration = *pulseAnimationDuration;

    auto contents = graphics::KeyframeAnimation::make("contents");
    for (auto& ring : haloRings(*_annotationColor, scale)) {
        contents->values.emplace_back(std::move(ring));
    }
    contents->calculationMode = graphics::CalculationMode::discrete;
    contents->duration = duration;

    auto grow = graphics::BasicAnimation::make("transform.scale.xy");
    grow->fromValue = 0.0;
    grow->toValue = 1.0;
    grow->duration = duration;
    grow->timingFunction = graphics::TimingFunction::easeOut();

    auto fade = graphics::BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = duration;
    fade->timingFunction = graphics::TimingFunction::easeIn();
    // The fade keeps its end value, so the halo stays invisible through the pause that the group's
    // longer duration leaves after each pulse.
    fade->removedOnCompletion = false;
    fade->fillMode = graphics::FillMode::forwards;

    auto group = graphics::AnimationGroup::make();
    group->animations = {contents, grow, fade};
    // With the defaults, each cycle lasts 1 s + 1 s = 2 s: one second of pulse and one of pause.
    group->duration = duration + *delayBetweenPulseCycles;
    group->repeatCount = std::numeric_limits<double>::infinity();
    group->timingFunction = graphics::TimingFunction::linear();
    halo->addAnimation(group, "pulse");
    _haloLayer = halo;
    return halo;
}

}  // namespace riri
