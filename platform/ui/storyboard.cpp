/*
 * Keeps one process-wide registry, guarded by one mutex: scene factories keyed by (storyboard,
 * identifier), one initial identifier per storyboard, and segue definitions keyed by (source
 * class, identifier). Registering again with the same key replaces the earlier entry.
 * Instantiation copies the factory out under the lock and calls it after the lock is released, so
 * a factory may register or instantiate scenes itself without blocking on the mutex. A missing
 * scene or initial scene logs a warning and gives null.
 */
#include "platform/ui/storyboard.hpp"

#include <map>
#include <mutex>

#include "platform/core/log.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {
namespace {

struct Registry {
    std::mutex mutex;
    // Ordered maps, so sceneNames() lists scenes sorted by storyboard name, then by identifier.
    std::map<std::pair<std::string, std::string>, ViewControllerFactory> scenes;
    std::map<std::string, std::string> initial;
    std::map<std::pair<std::string, std::string>, SegueDefinition> segues;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier,
                               ViewControllerFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // operator[] overwrites, so the last registration for a key wins.
    r.scenes[{storyboard, identifier}] = std::move(factory);
}

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.initial[storyboard] = identifier;
}

bool Storyboard::hasScene(const std::string& storyboard, const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.scenes.contains({storyboard, identifier});
}

std::vector<std::pair<std::string, std::string>> Storyboard::sceneNames() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& [name, factory] : r.scenes) {
        names.push_back(name);
    }
    return names;
}

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& storyboard,
                                                        const std::string& identifier) {
    // A copy, so the factory stays valid after the lock is released, even if reset() runs while it
    // is being called.
    ViewControllerFactory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.scenes.find({storyboard, identifier}); it != r.scenes.end()) {
            factory = it->second;
        }
    }
    if (!factory) {
        core::logWarning("ui", "storyboard \"", storyboard, "\" has no scene \"", identifier, "\"");
        return nullptr;
    }
    auto controller = factory();
    // A factory may return null; nothing is then set or called, and null is returned without a
    // warning.
    if (controller) {
        // Set first, so the name is already in place when awakeFromNib() runs.
        controller->storyboardName_ = storyboard;
        controller->awakeFromNib();
    }
    return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateViewController(
    const std::string& identifier) const {
    return instantiate(name_, identifier);
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    std::string identifier;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.initial.find(name_);
        if (it == r.initial.end()) {
            core::logWarning("ui", "storyboard \"", name_, "\" has no initial scene");
            return nullptr;
        }
        // Copied before the lock is released, because instantiate() takes the same mutex; the
        // identifier may still name an unregistered scene, which instantiate() then reports.
        identifier = it->second;
    }
    return instantiate(name_, identifier);
}

void Storyboard::registerSegue(const std::string& sourceClass, const std::string& identifier,
                               SegueKind kind, ViewControllerFactory destination) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.segues[{sourceClass, identifier}] = SegueDefinition{kind, std::move(destination)};
}

std::optional<SegueDefinition> Storyboard::segue(const std::string& sourceClass,
                                                 const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.segues.find({sourceClass, identifier}); it != r.segues.end()) {
        return it->second;
    }
    return std::nullopt;
}

void Storyboard::reset() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.scenes.clear();
    r.initial.clear();
    r.segues.clear();
}

}  // namespace platform::ui
