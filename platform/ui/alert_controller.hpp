#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert_action.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class Label;

enum class AlertControllerStyle { actionSheet, alert };

/// An alert or action sheet: title, message and actions. tapAction() acts as the user
/// choosing an action: the alert dismisses itself, then the action's handler runs.
class AlertController : public ViewController {
  public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    AlertControllerStyle style);
    static std::shared_ptr<AlertController> make(std::optional<std::string> title,
                                                 std::optional<std::string> message,
                                                 AlertControllerStyle style);

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return style_; }
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action) { preferred_ = std::move(action); }
    /// The titles of the actions, in order (tests).
    std::vector<std::string> actionTitles() const;

    /// Chooses the action at `index` as the user would. Returns false for a disabled or
    /// missing action.
    bool tapAction(std::size_t index);
    /// Chooses the action with this title.
    bool tapAction(const std::string& title);

    /// The user's way out: the cancel-style action, when there is one.
    bool dismissAsUser() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void layoutContainedViews() override;

  private:
    void rebuild();

    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::shared_ptr<View> card_;
};

}  // namespace platform::ui
