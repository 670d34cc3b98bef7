#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/storyboard.hpp"
#include "platform/ui/storyboard_segue.hpp"

namespace platform::ui {

class ViewController;

/// A scene's name, typed by the controller it makes: the storyboard and identifier stay the
/// interface file's strings, and whoever opens the scene gets that controller back.
template <class Controller = ViewController>
struct Scene {
    const char* storyboard;
    const char* identifier;
};

/// Ends the process naming a scene that no screen registered, or that makes another kind of
/// controller than its name says: a fault of the build, never of the person's input.
[[noreturn]] void sceneMissing(std::string_view storyboard, std::string_view identifier);
/// At start-up, after every screen registered its scenes: ends the process naming each of
/// these that nobody registered, so a missing screen never waits for someone to open it.
void requireScenes(const std::vector<std::pair<std::string, std::string>>& scenes);

/// Registers the scene's factory, unless one is registered already (tests reset the
/// storyboards and register again).
template <class Controller, class Factory>
void provideScene(Scene<Controller> scene, Factory factory) {
    if (!Storyboard::hasScene(scene.storyboard, scene.identifier)) {
        Storyboard::registerScene(scene.storyboard, scene.identifier, [factory] {
            return std::static_pointer_cast<ViewController>(factory());
        });
    }
}

/// The scene's controller, awoken; never null (see sceneMissing).
template <class Controller>
std::shared_ptr<Controller> openScene(Scene<Controller> scene) {
    auto made = std::dynamic_pointer_cast<Controller>(
        Storyboard::instantiate(scene.storyboard, scene.identifier));
    if (!made) {
        sceneMissing(scene.storyboard, scene.identifier);
    }
    return made;
}

/// The destination of the segue being prepared when it is `key`; null for another segue.
template <class Destination>
std::shared_ptr<Destination> destinationOf(const StoryboardSegue& segue, Segue<Destination> key) {
    if (segue.identifier() != key.identifier) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Destination>(segue.destination());
}

/// Registers a segue of `Source` by its typed name.
template <class Source, class Destination, class Factory>
void provideSegue(Segue<Destination> segue, SegueKind kind, Factory factory) {
    if (!Storyboard::segue(unqualifiedClassName(typeid(Source)), segue.identifier)) {
        Storyboard::registerSegue<Source>(segue.identifier, kind, [factory] {
            return std::static_pointer_cast<ViewController>(factory());
        });
    }
}

}  // namespace platform::ui
