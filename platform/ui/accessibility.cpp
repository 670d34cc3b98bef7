/*
 * Keeps the VoiceOver flag in one process-wide atomic that any thread may read or set, and records
 * announcements and screen or layout notices with the shared side-effect recorder.
 */
#include "platform/ui/accessibility.hpp"

#include <atomic>

#include "platform/ui/side_effects.hpp"

namespace platform::ui {
namespace {
std::atomic<bool> voiceOver{false};
}

bool Accessibility::isVoiceOverRunning() {
    return voiceOver.load();
}

void Accessibility::setVoiceOverRunning(bool running) {
    voiceOver.store(running);
}

void Accessibility::postAnnouncement(const std::string& text) {
    SideEffects::shared().record("accessibility.announcement", text);
}

void Accessibility::postScreenChanged() {
    // These notices carry no text, so an empty value is recorded.
    SideEffects::shared().record("accessibility.screenChanged", "");
}

void Accessibility::postLayoutChanged() {
    SideEffects::shared().record("accessibility.layoutChanged", "");
}

}  // namespace platform::ui
