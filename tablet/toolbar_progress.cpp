// The thin progress line the detail draws along its toolbar's bottom edge while the stores
// download their feeds.
#include <algorithm>

#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "tablet/ipad_detail_view_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// The progress line's thickness, in points, measured up from the toolbar's bottom edge.
constexpr double kLineHeight = 2.0;

graphics::Color progressTint() {
    // Copies the four components of the shared progressTintColor into a graphics colour.
    return {progressTintColor.red, progressTintColor.green, progressTintColor.blue,
            progressTintColor.alpha};
}

}  // namespace

std::shared_ptr<ui::View> iPadDetailViewController::toolbarProgressLine(
    const graphics::Color& tint) {
    // Read on every call, so a line found after the toolbar's height has changed is moved back to
    // its bottom edge.
    const double height = toolBar->bounds().height();
    const auto& subviews = toolBar->subviews();
    // Found by its tag, never stored, so repeated notifications reuse one view.
    const auto found = std::find_if(subviews.rbegin(), subviews.rend(), [](const auto& subview) {
        return subview->tag() == kToolbarProgressTag;
    });
    if (found != subviews.rend()) {
        auto line = *found;
        auto frame = line->frame();
        line->setFrame({frame.x(), height - kLineHeight, frame.width(), frame.height()});
        return line;
    }
    // A new line starts at width zero and at the bottom of the toolbar; the tint is applied only
    // here, so a reused line keeps the colour it was made with.
    auto line = std::make_shared<ui::View>(graphics::Rect{0, height - kLineHeight, 0, kLineHeight});
    line->setTag(kToolbarProgressTag);
    line->setBackgroundColor(tint);
    toolBar->addSubview(line);
    return line;
}

void iPadDetailViewController::setToolbarProgress(float percentage, const graphics::Color& tint) {
    // Out-of-range input is pinned: 150 becomes 100 and -5 becomes 0.
    const float clamped = std::clamp(percentage, 0.0f, 100.0f);
    std::weak_ptr<iPadDetailViewController> weak = detailSelf();
    // The steps hold the screen weakly, so a screen released before they run is skipped; they also
    // return early while there is no toolbar.
    auto steps = [weak, clamped, tint] {
        auto screen = weak.lock();
        if (!screen || !screen->toolBar) {
            return;
        }
        auto line = screen->toolbarProgressLine(tint);
        const double width =
            static_cast<double>(clamped) / 100.0 * screen->toolBar->bounds().width();
        ui::View::animate(
            0.1,
            [line, width] {
                auto frame = line->frame();
                line->setFrame({frame.x(), frame.y(), width, frame.height()});
            },
            [weak, line, clamped](bool) {
                // Below 100 the line stays on screen for the next update. At 100 it fades out over
                // half a second, is removed, and finishToolbarProgress then runs if the screen
                // still exists.
                if (clamped < 100.0f) {
                    return;
                }
                ui::View::animate(
                    0.5, [line] { line->setAlpha(0); },
                    [weak, line](bool) {
                        line->removeFromSuperview();
                        if (auto detail = weak.lock()) {
                            detail->finishToolbarProgress();
                        }
                    });
            });
    };
    // Called directly on the main thread, otherwise queued there asynchronously, since the steps
    // touch views.
    if (core::MainQueue::shared().isMainThread()) {
        steps();
    } else {
        core::MainQueue::shared().async(std::move(steps));
    }
}

void iPadDetailViewController::finishToolbarProgress() {
    auto root = view();
    // A copy of the list, since each completion removes its view from the root.
    const auto subviews = root->subviews();
    for (const auto& subview : subviews) {
        // Only the views tagged as the navigation progress line or its mask are faded; each fades
        // over 0.3 seconds, is removed, and the root's tint adjustment is set back to normal.
        if (subview->tag() != kNavigationProgressLineTag &&
            subview->tag() != kNavigationProgressMaskTag) {
            continue;
        }
        std::weak_ptr<ui::View> weakRoot = root;
        ui::View::animate(
            0.3, [subview] { subview->setAlpha(0); },
            [subview, weakRoot](bool) {
                subview->removeFromSuperview();
                if (auto shown = weakRoot.lock()) {
                    shown->setTintAdjustmentMode(ui::TintAdjustmentMode::normal);
                }
            });
    }
}

void iPadDetailViewController::showProgress() {
    setToolbarProgress(0, progressTint());
}

void iPadDetailViewController::updateProgress(const core::Notification& notification) {
    // A float or a double object is taken as a fraction of one, so 0.4 becomes 40 percent; an
    // object of any other type changes nothing.
    if (const auto value = notification.objectAs<float>()) {
        setToolbarProgress(*value * 100.0f, progressTint());
    } else if (const auto fraction = notification.objectAs<double>()) {
        setToolbarProgress(static_cast<float>(*fraction * 100.0), progressTint());
    }
}

void iPadDetailViewController::hideProgress() {
    // Animations here finish before they return, so the line of a running load is widened
    // before the full-width step removes it; widening afterwards would leave a new line behind.
    const auto& subviews = toolBar->subviews();
    // The widening step runs only when a line already exists; with none, only the full-width step
    // below applies.
    if (std::any_of(subviews.begin(), subviews.end(),
                    [](const auto& subview) { return subview->tag() == kToolbarProgressTag; })) {
        auto line = toolbarProgressLine(toolBar->tintColor());
        ui::View::animate(0.1, [line] {
            auto frame = line->frame();
            line->setFrame({frame.x(), frame.y(), frame.width() + 1, frame.height()});
        });
    }
    setToolbarProgress(100, progressTint());
}

}  // namespace riri
