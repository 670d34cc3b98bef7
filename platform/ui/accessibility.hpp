#pragma once

#include <cstdint>
#include <string>

namespace platform::ui {

/// What an accessibility element is, as a bit set.
enum AccessibilityTraits : std::uint64_t {
    accessibilityTraitNone = 0,
    accessibilityTraitButton = 1ULL << 0,
    accessibilityTraitLink = 1ULL << 1,
    accessibilityTraitImage = 1ULL << 2,
    accessibilityTraitSelected = 1ULL << 3,
    accessibilityTraitHeader = 1ULL << 4,
    accessibilityTraitStaticText = 1ULL << 5,
    accessibilityTraitNotEnabled = 1ULL << 6,
    accessibilityTraitAdjustable = 1ULL << 7,
    accessibilityTraitUpdatesFrequently = 1ULL << 8,
    accessibilityTraitSearchField = 1ULL << 9,
};

/// The assistive-technology state of the device. VoiceOver is off unless a test or the
/// host turns it on.
class Accessibility {
  public:
    static bool isVoiceOverRunning();
    static void setVoiceOverRunning(bool running);
    /// Announcements and layout/screen-changed notices go to the side-effect recorder.
    static void postAnnouncement(const std::string& text);
    static void postScreenChanged();
    static void postLayoutChanged();
};

}  // namespace platform::ui
