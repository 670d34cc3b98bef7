/*
 * Fills an event row's decorations. Two side-bar views take colours from the event's review and
 * at-sea flags, and the place and locality labels get VoiceOver labels and languages that depend
 * on the agency.
 */
#include "model/ui/event_row_badges.hpp"

#include "model/place_speech.hpp"
#include "model/ui/event_row_labels.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/accessibility.hpp"

namespace riri {

using platform::graphics::Color;

void fillEventSideBars(platform::ui::View& first, platform::ui::View& second,
                       const INGVEvent& event) {
    // A missing review flag counts as reviewed and a missing at-sea flag as land. Worked:
    // rev=false and onWater=true give the unreviewed colour on the first bar and the sea colour on
    // the second. rev=true and onWater=true give sea on the first and clear on the second.
    const bool reviewed = event.rev.value_or(true);
    const bool atSea = event.onWater.value_or(false);
    first.setBackgroundColor(!reviewed ? catalogColor("unrevLateralBadge")
                             : atSea   ? catalogColor("seaLateralBadge")
                                       : Color::clear());
    second.setBackgroundColor(!reviewed && atSea ? catalogColor("seaLateralBadge")
                                                 : Color::clear());
}

void speakEventPlaceLabels(platform::ui::Label& place, platform::ui::Label& locality,
                           const INGVEvent& event) {
    // Both labels are reset before the VoiceOver test, so a reused row carries nothing over even
    // when VoiceOver is off.
    for (platform::ui::Label* label : {&place, &locality}) {
        label->setAccessibilityLabel(std::nullopt);
        label->setAccessibilityLanguage(std::nullopt);
    }
    if (!platform::ui::Accessibility::isVoiceOverRunning()) {
        return;
    }
    place.setAccessibilityLanguage(placeLanguageCode(event.agency));
    if (event.geocode) {
        // The locality gets a language only when the event has a geocode to speak.
        locality.setAccessibilityLanguage(event.agency == "ingv" ? "it" : "en");
    }
    // Only "ingv" events get replacement spoken texts from formatPlaceName; other agencies keep
    // their visible text, spoken in the language set above.
    if (event.agency == "ingv") {
        if (event.geocode) {
            locality.setAccessibilityLabel(formatPlaceName(*event.geocode));
        }
        place.setAccessibilityLabel(formatPlaceName(event.distretto));
    }
}

}  // namespace riri
