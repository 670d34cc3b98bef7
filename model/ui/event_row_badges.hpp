#pragma once

#include "model/ingv_event.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace riri {

/// The two side bars of an event row: the first shows an unreviewed event (or, when
/// reviewed, one at sea), the second an unreviewed event at sea; clear otherwise.
void fillEventSideBars(platform::ui::View& first, platform::ui::View& second,
                       const INGVEvent& event);

/// What VoiceOver says for a row's place and locality labels: the agency's language, and
/// for "ingv" the Italian phrase of a distance or direction. Cleared first, so a reused row
/// never speaks the place of the event it showed before; left clear without VoiceOver.
void speakEventPlaceLabels(platform::ui::Label& place, platform::ui::Label& locality,
                           const INGVEvent& event);

}  // namespace riri
