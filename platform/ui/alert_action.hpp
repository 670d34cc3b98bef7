/*
 * A chooseable alert button: title, style, enabled flag and an optional handler, made through
 * make() so that perform() can keep the action alive while its handler runs.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

// AlertController::dismissAsUser looks for the cancel style, and rebuild() draws cancel in
// semibold and destructive in red.
enum class AlertActionStyle { defaultStyle, cancel, destructive };

/// A button of an alert controller and what it does when chosen.
class AlertAction : public std::enable_shared_from_this<AlertAction> {
  public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertAction> make(std::optional<std::string> title,
                                             AlertActionStyle style, Handler handler = {}) {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::optional<std::string>& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool hasHandler() const { return static_cast<bool>(handler_); }

    /// Runs the handler (the alert controller calls it after dismissing itself).
    void perform() {
        if (handler_) {
            // Holds the action alive until the handler returns, even if the handler drops the last
            // other owner; the lock gives null, which is harmless, when no shared_ptr owns the
            // action.
            auto self = weak_from_this().lock();
            Handler handler = handler_;
            handler(*this);
        }
    }

  private:
    std::optional<std::string> title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

}  // namespace platform::ui
