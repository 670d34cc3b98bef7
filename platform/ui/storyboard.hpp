#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/class_name.hpp"
#include "platform/ui/storyboard_segue.hpp"

namespace platform::ui {

class ViewController;

/// Interface files become code: each scene is a factory registered by storyboard name and
/// identifier, and each segue a factory registered by the source controller's class name
/// and the segue identifier. Registration is process-wide (the application registers its
/// scenes at start; tests may reset()).
class Storyboard {
  public:
    /// A storyboard by name, as screens open one; scenes are looked up when instantiated.
    explicit Storyboard(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    /// Null (with a message) for an unknown identifier.
    std::shared_ptr<ViewController> instantiateViewController(const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiateInitialViewController() const;

    static void registerScene(const std::string& storyboard, const std::string& identifier,
                              ViewControllerFactory factory);
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    static bool hasScene(const std::string& storyboard, const std::string& identifier);
    /// Every registered scene, as (storyboard, identifier), in order.
    static std::vector<std::pair<std::string, std::string>> sceneNames();
    /// Makes the scene's controller, records the storyboard name on it and calls its
    /// awakeFromNib(). Null (with a message) for an unknown scene.
    static std::shared_ptr<ViewController> instantiate(const std::string& storyboard,
                                                       const std::string& identifier);

    /// A segue of every controller whose className() is `sourceClass`.
    static void registerSegue(const std::string& sourceClass, const std::string& identifier,
                              SegueKind kind, ViewControllerFactory destination);
    template <class Source>
    static void registerSegue(const std::string& identifier, SegueKind kind,
                              ViewControllerFactory destination) {
        registerSegue(unqualifiedClassName(typeid(Source)), identifier, kind,
                      std::move(destination));
    }
    static std::optional<SegueDefinition> segue(const std::string& sourceClass,
                                                const std::string& identifier);

    /// Forgets every scene and segue.
    static void reset();

  private:
    std::string name_;
};

}  // namespace platform::ui
