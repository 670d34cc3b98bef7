#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

/// Hands a file or an address to the desktop's opener, which picks the application for it.
/// The shared one runs `xdg-open` with the target as its single argument (no shell) when a
/// desktop session is there, and refuses otherwise; tests install their own. Everything
/// that leaves for another application (share sheet, browser, open-in menu, the
/// application's addresses) goes through it.
class DesktopOpener {
  public:
    /// Whether an application took the target; runs on a later main-queue turn.
    using Completion = std::function<void(bool opened)>;

    virtual ~DesktopOpener() = default;
    /// Hands the target over; `completion` (if any) hears how it ended.
    virtual void open(const std::string& target, Completion completion) = 0;
    /// Whether a target handed over now could reach an application at all.
    virtual bool canOpen() const { return true; }

    static DesktopOpener& shared();
    /// Installs an opener (none: back to `xdg-open`).
    static void setShared(std::shared_ptr<DesktopOpener> opener);
};

/// Starts `xdg-open TARGET` as a child process and waits for its exit off the main queue:
/// status 0 is an opened target, any other status or a signal is a failure. Some desktops'
/// `xdg-open` runs the chosen application in its place until it quits, so one still running
/// after `settleSeconds` has started that application and counts as opened; its exit is
/// still collected.
class XdgOpener : public DesktopOpener {
  public:
    static constexpr double kSettleSeconds = 5;

    explicit XdgOpener(double settleSeconds = kSettleSeconds) : settleSeconds_(settleSeconds) {}
    void open(const std::string& target, Completion completion) override;
    /// A desktop session, and `xdg-open` on the PATH.
    bool canOpen() const override;

  private:
    double settleSeconds_;
};

}  // namespace platform::ui
