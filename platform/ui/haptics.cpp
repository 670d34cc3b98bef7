/*
 * Turns each feedback call into a side effect recorded through SideEffects::shared, naming the
 * kind and its detail; no hardware is touched.
 */
#include "platform/ui/haptics.hpp"

#include <cstdio>

#include "platform/ui/side_effects.hpp"

namespace platform::ui {

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) {
    const char* name = type == NotificationFeedbackType::success   ? "success"
                       : type == NotificationFeedbackType::warning ? "warning"
                                                                   : "error";
    SideEffects::shared().record("haptic.notification", name);
}

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
    // Indexed by the enum's underlying value, so the order must match ImpactFeedbackStyle: medium
    // is 1, giving "medium".
    static constexpr const char* kNames[] = {"light", "medium", "heavy", "soft", "rigid"};
    char text[32];
    // %g keeps the text short: 1.0 is recorded as "1", 0.5 as "0.5".
    std::snprintf(text, sizeof text, "%g", intensity);
    SideEffects::shared().record("haptic.impact", kNames[static_cast<int>(style_)],
                                 {{"intensity", text}});
}

void SelectionFeedbackGenerator::selectionChanged() {
    SideEffects::shared().record("haptic.selection", "");
}

}  // namespace platform::ui
