/*
 * After its view loads, the controller downloads the image at its address and shows it in a fixed
 * square. The download runs on a URL session made on first use. Its completion decodes the bytes,
 * then moves to the main queue to add the image view, holding the controller weakly so a closed
 * screen receives nothing. Images with several frames become one animated image in which each
 * frame is repeated once per hundredth of a second of its delay.
 */
#include "app/launch_map_viewer_controller.hpp"

#include <cmath>
#include <vector>

#include "platform/core/main_queue.hpp"
#include "platform/core/url.hpp"
#include "platform/core/url_session.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace core = platform::core;

void LaunchMapViewerController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(graphics::Color::black());
    // With no address, or text that does not parse as a URL, the screen stays an empty black view.
    if (!url_) {
        return;
    }
    auto address = core::URL::fromString(*url_);
    if (!address) {
        return;
    }
    if (!session_) {
        session_ = std::make_shared<core::URLSession>(
            core::URLSessionConfiguration::defaultConfiguration(),
            std::weak_ptr<core::URLSessionDataDelegate>{}, "launch-map-viewer");
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    task_ = session_->dataTask(
        core::URLRequest(*address),
        [weak](std::optional<std::string> data, std::optional<core::URLResponse> response,
               std::optional<core::Error> error) {
            // Any reply with a body counts, whatever its HTTP status.
            if (error || !response || !response->isHTTP() || !data) {
                return;
            }
            auto image = animatedImage(*data);
            // The decoded image may be none; addImageView still runs and adds an empty image view.
            core::MainQueue::shared().async([weak, image = std::move(image)] {
                if (auto self = std::static_pointer_cast<LaunchMapViewerController>(weak.lock())) {
                    self->addImageView(image);
                }
            });
        });
    task_->resume();
}

// Each call makes a new view at (10, 10), 300 by 300, and adds it; the previous one stays in the
// hierarchy.
void LaunchMapViewerController::addImageView(std::optional<graphics::Image> image) {
    imageView_ = std::make_shared<ui::ImageView>(graphics::Rect(10, 10, 300, 300));
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView_->setImage(std::move(image));
    view()->addSubview(imageView_);
}

std::optional<graphics::Image> LaunchMapViewerController::animatedImage(std::string_view data) {
    // The source has decoded the bytes already: a still image is its only frame.
    auto source = graphics::ImageSource::create(data);
    if (!source) {
        return std::nullopt;
    }
    if (auto animation = animatedImage(*source)) {
        return animation;
    }
    return source->imageAt(0);
}

std::optional<graphics::Image> LaunchMapViewerController::animatedImage(
    const graphics::ImageSource& source) {
    // Zero or one frame gives none, so the caller falls back to the source's first frame.
    if (source.count() <= 1) {
        return std::nullopt;
    }
    std::vector<graphics::Image> timeline;
    double duration = 0;
    for (std::size_t i = 0; i < source.count(); ++i) {
        auto image = source.imageAt(i);
        auto properties = source.propertiesAt(i);
        // Frames without an image or GIF properties are skipped and add nothing to the duration.
        if (!image || !properties || !properties->gif) {
            continue;
        }
        const auto& gif = *properties->gif;
        // The unclamped delay wins when it is positive, then the clamped delay; with neither, the
        // frame lasts 0.1 s.
        double seconds = 0.1;
        if (gif.unclampedDelayTime.value_or(0) > 0) {
            seconds = *gif.unclampedDelayTime;
        } else if (gif.delayTime.value_or(0) > 0) {
            seconds = *gif.delayTime;
        }
        // Delays are written in hundredths: 0.29 s is 29 of them, though 0.29 * 100 lands
        // just below 29 in binary.
        const auto copies = static_cast<std::size_t>(std::floor(seconds * 100 + 1e-9));
        timeline.insert(timeline.end(), copies, *image);
        duration += seconds;
    }
    return graphics::Image::animated(std::move(timeline), duration);
}

}  // namespace riri
