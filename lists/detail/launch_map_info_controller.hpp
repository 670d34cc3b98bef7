#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The screen that presents the felt-map information and opens its help link. It is also
/// the controller that presents the popover, which it dismisses before the link opens.
class LaunchMapInfoControllerDelegate {
  public:
    virtual ~LaunchMapInfoControllerDelegate() = default;
    virtual void openExternalLink(const std::string& url) = 0;
};

/// The small popover that says what the felt map is, with a "further info" link to the
/// felt-maps section of the about page. Made from "Storyboard7", "launchMapInfoController".
class LaunchMapInfoController : public platform::ui::ViewController {
  public:
    static constexpr platform::ui::Scene<LaunchMapInfoController> kScene{"Storyboard7",
                                                                         "launchMapInfoController"};

    std::string className() const override { return "LaunchMapInfoController"; }

    std::optional<std::string> theTitle;
    std::optional<std::string> theDescription;
    std::weak_ptr<LaunchMapInfoControllerDelegate> delegate;
    std::weak_ptr<platform::ui::Label> titleLabel;
    std::weak_ptr<platform::ui::Label> descriptionLabel;
    std::weak_ptr<platform::ui::Label> linkLabel;

    /// The about page's felt-map section, in the first preferred language and the interface
    /// style of this moment: "<about page>?lang=<language>&dark=<true or empty>#feltmaps".
    std::string helpLinkAddress() const;
    /// Action of the link's tap: the presenter closes the popover, then opens the link.
    void handleTapOnLabel(const std::any& sender);

    void loadView() override;
    void viewDidLoad() override;
};

}  // namespace riri
