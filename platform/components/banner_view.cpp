/*
 * Shows banners across the top of a controller's view, with one application-wide queue so that
 * only one is on show. show either presents at once or appends to the waiting queue. present adds
 * the banner to the host's view, places it, records it in history and arms the auto-dismiss timer.
 * dismiss removes the banner and presents the next waiting banner whose host still exists. place
 * recomputes the frame at each layout from the host's safe area, a navigation controller's content
 * top and the title's height.
 */
#include "platform/components/banner_view.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {

/// Between the banner's safe edges and its texts.
constexpr graphics::EdgeInsets kTextInsets{8, 16, 8, 16};

// current is the banner on show; waiting pairs banners with weakly held hosts, so a departed host
// is skipped later.
struct Queue {
    std::shared_ptr<BannerView> current;
    std::deque<std::pair<std::shared_ptr<BannerView>, std::weak_ptr<ui::ViewController>>> waiting;
    std::vector<BannerRecord> history;
};

// Used on the main queue only, so it needs no lock.
Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

std::string_view bannerStyleName(BannerStyle style) {
    switch (style) {
        case BannerStyle::error:
            return "error";
        case BannerStyle::warning:
            return "warning";
        case BannerStyle::info:
            return "info";
        case BannerStyle::success:
            return "success";
    }
    // Reached only for values outside the enumerators.
    return "info";
}

graphics::Color BannerView::styleColor(BannerStyle style) {
    switch (style) {
        case BannerStyle::error:
            return graphics::Color(0.90, 0.31, 0.26).withName("bannerError");
        case BannerStyle::warning:
            return graphics::Color(1.00, 0.66, 0.16).withName("bannerWarning");
        case BannerStyle::info:
            return graphics::Color(0.23, 0.60, 0.85).withName("bannerInfo");
        case BannerStyle::success:
            return graphics::Color(0.22, 0.80, 0.46).withName("bannerSuccess");
    }
    return graphics::Color::gray();
}

std::shared_ptr<BannerView> BannerView::make(std::optional<std::string> title,
                                             std::optional<std::string> subtitle,
                                             BannerStyle style) {
    return std::make_shared<BannerView>(std::move(title), std::move(subtitle), style);
}

BannerView::BannerView(std::optional<std::string> title, std::optional<std::string> subtitle,
                       BannerStyle style)
    : style_(style),
      titleLabel_(std::make_shared<ui::Label>()),
      subtitleLabel_(std::make_shared<ui::Label>()) {
    setBackgroundColor(styleColor(style));
    // Over a screen that scrolls, it keeps to the top of what is on show, in front of the rows.
    setFloatsOverContent(true);
    setIsAccessibilityElement(true);
    // Title "Saved" and subtitle "2 items" are spoken as "Saved, 2 items"; a subtitle alone gets
    // no separator.
    std::string spoken = title.value_or("");
    if (subtitle) {
        spoken += (spoken.empty() ? "" : ", ") + *subtitle;
    }
    setAccessibilityLabel(spoken);

    titleLabel_->setText(std::move(title));
    titleLabel_->setFont(graphics::Font::boldSystemFont(17));
    titleLabel_->setTextColor(graphics::Color::white());
    // With a subtitle the title keeps to one line; without one it wraps freely, and place grows
    // the banner to fit.
    titleLabel_->setNumberOfLines(subtitle ? 1 : 0);
    subtitleLabel_->setText(subtitle);
    subtitleLabel_->setFont(graphics::Font::systemFont(15));
    subtitleLabel_->setTextColor(graphics::Color::white());
    // A hidden subtitle marks the title-only layout that both layoutSubviews and place test.
    subtitleLabel_->setHidden(!subtitle);
    addSubview(titleLabel_);
    addSubview(subtitleLabel_);
}

void BannerView::layoutSubviews() {
    // Where it stands changes as the host turns (its bars move and the safe area with them)
    // and as the host's view scrolls under it.
    place();
    // What it says stays inside the safe area: clear of the sensor housing on a phone's side.
    const graphics::Rect b = bounds().inset(safeAreaInsets()).inset(kTextInsets);
    // At height 64 with no safe-area insets, the text insets leave 48 points: all for the title
    // alone, or 24 per label with a subtitle.
    if (subtitleLabel_->isHidden()) {
        titleLabel_->setFrame(b);
    } else {
        titleLabel_->setFrame(graphics::Rect(b.x(), b.y(), b.width(), b.height() / 2));
        subtitleLabel_->setFrame(
            graphics::Rect(b.x(), b.y() + b.height() / 2, b.width(), b.height() / 2));
    }
}

void BannerView::show(const std::shared_ptr<ui::ViewController>& on) {
    // Without a host, or while already on show, the call does nothing.
    if (!on || displaying_) {
        return;
    }
    Queue& q = queue();
    const auto self = std::static_pointer_cast<BannerView>(shared_from_this());
    // A banner already waiting is not queued a second time.
    for (const auto& [banner, host] : q.waiting) {
        if (banner == self) {
            return;
        }
    }
    if (q.current) {
        q.waiting.emplace_back(self, on);
        return;
    }
    present(on);
}

void BannerView::place() {
    auto host = host_.lock();
    auto holder = superview();
    // Only repositions while it sits directly in its host's root view; otherwise the frame is left
    // as it is.
    if (!host || !holder || holder != host->viewIfLoaded()) {
        return;
    }
    // Across the top of what the screen shows: below the status bar, and below the bars of a
    // navigation controller that hosts it, so that its back button stays in reach.
    const graphics::Rect area = holder->bounds();
    const graphics::EdgeInsets safe = holder->safeAreaInsets();
    double top = area.minY() + safe.top;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(host)) {
        if (auto shown = navigation->topViewController()) {
            // Content that sits in the same view starts below the navigation bar, so the banner
            // moves down to its top.
            if (auto content = shown->viewIfLoaded(); content && content->superview() == holder) {
                top = std::max(top, content->frame().minY());
            }
        }
    }
    double needed = height;
    if (subtitleLabel_->isHidden()) {
        const double textWidth =
            area.width() - safe.left - safe.right - kTextInsets.left - kTextInsets.right;
        const auto fit = titleLabel_->sizeThatFits({std::max(0.0, textWidth), 10000});
        // Area 390 wide with no side insets leaves 358 for text; a fitted height of 61.2 gives 62
        // + 16 = 78, taller than 64.
        needed = std::max(height, std::ceil(fit.height) + kTextInsets.top + kTextInsets.bottom);
    }
    setFrame(graphics::Rect(area.minX(), top, area.width(), needed));
}

void BannerView::present(const std::shared_ptr<ui::ViewController>& host) {
    Queue& q = queue();
    auto view = host->view();
    // Flexible width follows the host as it resizes, and a flexible bottom margin keeps the banner
    // at the top.
    setAutoresizingMask(ui::flexibleWidth | ui::flexibleBottomMargin);
    view->addSubview(shared_from_this());
    host_ = host;
    // Must come after adding the view and setting host_, since place requires both.
    place();
    layoutIfNeeded();
    displaying_ = true;
    q.current = std::static_pointer_cast<BannerView>(shared_from_this());
    // A banner that does not dismiss itself is recorded with duration 0.
    q.history.push_back(BannerRecord{titleLabel_->text(), subtitleLabel_->text(), style_,
                                     autoDismiss_ ? duration_ : 0, host->className(), host});
    if (autoDismiss_) {
        std::weak_ptr<BannerView> weak = q.current;
        // The weak capture means the timer does not keep the banner alive once the queue lets it
        // go.
        timer_ = core::MainQueue::shared().asyncAfter(duration_, [weak] {
            if (auto banner = weak.lock()) {
                banner->dismiss();
            }
        });
    }
}

void BannerView::dismiss() {
    Queue& q = queue();
    if (!displaying_) {
        // A banner not on show is only taken out of the waiting queue.
        std::erase_if(q.waiting, [this](const auto& entry) { return entry.first.get() == this; });
        return;
    }
    // Removing it from its superview and clearing current can drop the last owners while this
    // method still runs.
    const auto keepAlive = shared_from_this();
    timer_.cancel();
    displaying_ = false;
    removeFromSuperview();
    if (q.current.get() == this) {
        q.current.reset();
    }
    // Skips entries whose host has gone; stops as soon as one presents and sets current.
    while (!q.current && !q.waiting.empty()) {
        auto [next, host] = std::move(q.waiting.front());
        q.waiting.pop_front();
        if (auto h = host.lock()) {
            next->present(h);
        }
    }
}

std::shared_ptr<BannerView> BannerView::current() {
    return queue().current;
}

std::size_t BannerView::waitingCount() {
    return queue().waiting.size();
}

std::vector<BannerRecord> BannerView::history() {
    return queue().history;
}

void BannerView::reset() {
    Queue& q = queue();
    if (q.current) {
        // Cancels the shown banner's timer and marks it off show before forgetting it.
        q.current->timer_.cancel();
        q.current->displaying_ = false;
        q.current.reset();
    }
    q.waiting.clear();
    q.history.clear();
}

void BannerView::describe(ui::ViewDescription& out) const {
    View::describe(out);
    out.set("bannerStyle", bannerStyleName(style_));
    // Reports 0 for a banner that does not dismiss itself, matching its history record.
    out.set("bannerDuration", autoDismiss_ ? duration_ : 0.0);
}

}  // namespace platform::components
