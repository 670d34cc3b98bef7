#pragma once

#include <optional>
#include <string>

#include "app/generic_app_delegate.hpp"

namespace riri {

/// The application's delegate: the base delegate plus the home-screen quick actions and the
/// delayed migration of the old single critical-alert magnitude to the zones.
class AppDelegate : public GenericAppDelegate {
  public:
    enum class QuickActionId { OpenCountryTimeline, OpenMap, NotReallyAQuickAction };
    /// The last "."-separated component of a shortcut type, compared exactly.
    static std::optional<QuickActionId> quickActionId(std::string_view shortcutType);
    static const char* rawValue(QuickActionId id);

    /// The running application's delegate as an AppDelegate (none before launch).
    static std::shared_ptr<AppDelegate> shared();

    std::optional<QuickActionId> pendingQuickAction;

    bool didFinishLaunching(const platform::ui::LaunchOptions& options) override;
    void performActionForShortcutItem(const platform::ui::ShortcutItem& item,
                                      std::function<void(bool)> completion) override;
    void willEnterForeground() override {}
    bool handleQuickAction(QuickActionId action);
    void migrateCriticalAlertSetting();

  protected:
    void setCountryQuickAction() override {
        pendingQuickAction = QuickActionId::NotReallyAQuickAction;
    }

  private:
    void saveZoneCritical(std::int64_t zone);
    platform::core::DelayedCall migration_;
};

}  // namespace riri
