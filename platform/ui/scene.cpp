/*
 * Ends the process with a message naming scenes that cannot be opened, either one at a time or as
 * a whole list checked at start-up.
 */
#include "platform/ui/scene.hpp"

#include "platform/core/fatal_error.hpp"

namespace platform::ui {

void sceneMissing(std::string_view storyboard, std::string_view identifier) {
    core::fatalError("no scene \"" + std::string(identifier) +
                     "\" of the right kind in storyboard \"" + std::string(storyboard) + "\"");
}

void requireScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::string missing;
    for (const auto& [storyboard, identifier] : scenes) {
        if (!Storyboard::hasScene(storyboard, identifier)) {
            // Every missing scene is collected as storyboard/identifier, separated by commas, so
            // one failure reports them all.
            missing += (missing.empty() ? "" : ", ") + storyboard + "/" + identifier;
        }
    }
    if (!missing.empty()) {
        core::fatalError("scenes that no screen registered: " + missing);
    }
}

}  // namespace platform::ui
