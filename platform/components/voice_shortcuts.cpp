/*
 * Keeps the process-wide list of voice shortcuts behind one mutex, reached through shared(). Reads
 * return copies of the stored entries. add, update and remove change the vector while holding the
 * lock, then post the change notification after releasing it, and only when something actually
 * changed. Identifiers are "shortcut-" followed by a counter that never goes down. reset empties
 * the list but leaves the counter alone and posts nothing.
 */
#include "platform/components/voice_shortcuts.hpp"

#include <algorithm>

#include "platform/core/notification_center.hpp"

namespace platform::components {

namespace {

// Shortcuts are matched by class name and parameters, not by pointer. A new intent with the same
// values therefore finds the stored shortcut.
bool runsSame(const intents::Intent& a, const intents::Intent& b) {
    return a.className() == b.className() && a.parameters() == b.parameters();
}

}  // namespace

VoiceShortcutCenter& VoiceShortcutCenter::shared() {
    static VoiceShortcutCenter center;
    return center;
}

std::vector<VoiceShortcut> VoiceShortcutCenter::allVoiceShortcuts() const {
    std::lock_guard lock(mutex_);
    return shortcuts_;
}

std::optional<VoiceShortcut> VoiceShortcutCenter::voiceShortcut(
    const intents::Intent& intent) const {
    std::lock_guard lock(mutex_);
    // The first match in the order of adding wins. Entries whose intent is null are skipped.
    for (const auto& shortcut : shortcuts_) {
        if (shortcut.shortcut && runsSame(*shortcut.shortcut, intent)) {
            return shortcut;
        }
    }
    return std::nullopt;
}

VoiceShortcut VoiceShortcutCenter::add(std::shared_ptr<const intents::Intent> intent,
                                       std::string phrase) {
    // An intent with no suggested phrase leaves the phrase empty. A null intent keeps the phrase
    // as given.
    if (phrase.empty() && intent) {
        phrase = intent->suggestedInvocationPhrase().value_or("");
    }
    VoiceShortcut added;
    {
        std::lock_guard lock(mutex_);
        // Identifiers are never reused in the process, even after remove or reset. If the first
        // add gives "shortcut-1", the next one is "shortcut-2" whatever happened in between.
        added = VoiceShortcut{"shortcut-" + std::to_string(nextIdentifier_++), std::move(phrase),
                              std::move(intent)};
        shortcuts_.push_back(added);
    }
    // The notification goes out after the lock is released. std::mutex is not recursive, so an
    // observer that calls back into the centre would otherwise block forever on this thread.
    changed();
    return added;
}

std::optional<VoiceShortcut> VoiceShortcutCenter::update(const std::string& identifier,
                                                         std::string phrase) {
    if (phrase.empty()) {
        return std::nullopt;
    }
    std::optional<VoiceShortcut> updated;
    {
        std::lock_guard lock(mutex_);
        for (auto& shortcut : shortcuts_) {
            if (shortcut.identifier == identifier) {
                shortcut.invocationPhrase = std::move(phrase);
                updated = shortcut;
                break;
            }
        }
    }
    if (updated) {
        changed();
    }
    return updated;
}

bool VoiceShortcutCenter::remove(const std::string& identifier) {
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        // erase_if returns how many entries it removed. More than zero means an entry with that
        // identifier existed.
        removed = std::erase_if(shortcuts_, [&](const VoiceShortcut& shortcut) {
                      return shortcut.identifier == identifier;
                  }) > 0;
    }
    if (removed) {
        changed();
    }
    return removed;
}

// The identifier counter is kept, and no notification is posted.
void VoiceShortcutCenter::reset() {
    std::lock_guard lock(mutex_);
    shortcuts_.clear();
}

void VoiceShortcutCenter::changed() {
    core::NotificationCenter::defaultCenter().post(kDidChangeNotification);
}

}  // namespace platform::components
