#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/intents/intent.hpp"

namespace platform::components {

/// A shortcut the user gave the voice assistant: the phrase they say and the intent it runs.
struct VoiceShortcut {
    std::string identifier;
    std::string invocationPhrase;
    std::shared_ptr<const intents::Intent> shortcut;
};

/// The voice assistant's shortcuts, kept for the process (there is no assistant here).
/// Changes post "VoiceShortcutsDidChange" on the default notification centre. Any thread.
class VoiceShortcutCenter {
  public:
    static constexpr const char* kDidChangeNotification = "VoiceShortcutsDidChange";

    static VoiceShortcutCenter& shared();

    std::vector<VoiceShortcut> allVoiceShortcuts() const;
    /// The shortcut that runs this intent (same class and parameters), if the user added one.
    std::optional<VoiceShortcut> voiceShortcut(const intents::Intent& intent) const;

    /// Adds a shortcut; an empty phrase takes the intent's suggested phrase.
    VoiceShortcut add(std::shared_ptr<const intents::Intent> intent, std::string phrase);
    /// The shortcut with its new phrase; none when there is no such shortcut or the phrase is
    /// empty (nothing changes then).
    std::optional<VoiceShortcut> update(const std::string& identifier, std::string phrase);
    /// False when there was no such shortcut.
    bool remove(const std::string& identifier);

    void reset();

  private:
    void changed();

    mutable std::mutex mutex_;
    std::vector<VoiceShortcut> shortcuts_;
    unsigned long long nextIdentifier_ = 1;
};

}  // namespace platform::components
