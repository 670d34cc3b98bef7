#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/main_queue.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

/// The banner's kinds, each with its background colour.
enum class BannerStyle { error, warning, info, success };

std::string_view bannerStyleName(BannerStyle style);

/// A banner that was put on show, as tests and logs read it back.
struct BannerRecord {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    BannerStyle style = BannerStyle::info;
    double duration = 0;
    /// The class of the controller it was shown in.
    std::string hostClass;
    std::weak_ptr<ui::ViewController> host;
};

/// A notification banner across the top of a screen: a title and an optional subtitle in
/// white on the style's colour. One banner is on show at a time in the whole application;
/// banners asked for meanwhile wait their turn in order. A banner leaves after its duration
/// (a main-queue timer: tests advance the manual clock), when tapped, or when dismissed.
///
/// Main queue only. Every banner that goes on show is added to history().
class BannerView : public ui::View {
  public:
    static constexpr double defaultDuration = 5.0;
    /// The height of a banner whose title fits two lines, or with a subtitle; a longer
    /// title makes it taller, so that it is read whole.
    static constexpr double height = 64;

    static std::shared_ptr<BannerView> make(std::optional<std::string> title,
                                            std::optional<std::string> subtitle = std::nullopt,
                                            BannerStyle style = BannerStyle::info);
    BannerView(std::optional<std::string> title, std::optional<std::string> subtitle,
               BannerStyle style);

    BannerStyle style() const { return style_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> subtitleLabel() const { return subtitleLabel_; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    /// False: stays until tapped or dismissed.
    bool autoDismiss() const { return autoDismiss_; }
    void setAutoDismiss(bool autoDismiss) { autoDismiss_ = autoDismiss; }
    bool isDisplaying() const { return displaying_; }

    /// Shows the banner at the top of the controller's view as far as it is on show (below
    /// what a scrolled view has scrolled away, and there still as the view scrolls on), now
    /// or after the banners already waiting.
    void show(const std::shared_ptr<ui::ViewController>& on);
    /// Takes the banner off (or out of the queue); the next waiting banner follows.
    void dismiss();
    /// The user's tap: dismisses.
    void tap() { dismiss(); }

    static graphics::Color styleColor(BannerStyle style);
    /// The banner on show, if any.
    static std::shared_ptr<BannerView> current();
    static std::size_t waitingCount();
    static std::vector<BannerRecord> history();
    /// Forgets the history and the queue, cancelling timers (tests).
    static void reset();

    void layoutSubviews() override;
    void describe(ui::ViewDescription& out) const override;

  private:
    void present(const std::shared_ptr<ui::ViewController>& host);
    /// Takes its place in the host's view, as tall as its text needs.
    void place();

    BannerStyle style_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    double duration_ = defaultDuration;
    bool autoDismiss_ = true;
    bool displaying_ = false;
    std::weak_ptr<ui::ViewController> host_;
    core::DelayedCall timer_;
};

}  // namespace platform::components
