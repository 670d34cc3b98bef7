#pragma once

#include <memory>
#include <string>

namespace platform::ui {

/// Hands a file or an address to the desktop's opener, which picks the application for it.
/// The shared one runs `xdg-open` with the target as its single argument (no shell) when a
/// desktop session is there, and refuses otherwise; tests install their own. Everything
/// that leaves for another application (share sheet, browser, open-in menu) goes through it.
class DesktopOpener {
  public:
    virtual ~DesktopOpener() = default;
    /// Whether the opener was started with the target.
    virtual bool open(const std::string& target) = 0;
    /// Whether a target handed over now could reach an application at all.
    virtual bool canOpen() const { return true; }

    static DesktopOpener& shared();
    /// Installs an opener (none: back to `xdg-open`).
    static void setShared(std::shared_ptr<DesktopOpener> opener);
};

/// Starts `xdg-open TARGET` as a child process and reaps it when it ends.
class XdgOpener : public DesktopOpener {
  public:
    bool open(const std::string& target) override;
    /// A desktop session, and `xdg-open` on the PATH.
    bool canOpen() const override;
};

}  // namespace platform::ui
