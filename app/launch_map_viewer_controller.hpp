#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/url_session_protocol.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/image_source.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// A plain image screen: downloads one image when its view loads and shows it on black,
/// animating it when it has several frames.
class LaunchMapViewerController : public platform::ui::ViewController {
  public:
    LaunchMapViewerController() = default;

    /// The image's address; set before the view loads. Absent or not an address: the screen
    /// stays black.
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
    /// The session of the download (tests); by default the screen makes a URL session of its
    /// own.
    void setURLSession(std::shared_ptr<platform::core::URLSessionProtocol> session) {
        session_ = std::move(session);
    }
    /// The image view, once the download has been decoded.
    std::shared_ptr<platform::ui::ImageView> imageView() const { return imageView_; }

    void viewDidLoad() override;

    /// Decodes downloaded bytes: a multi-frame image becomes an animation on a timeline of
    /// hundredths of a second, anything else the still image of the bytes, if any.
    static std::optional<platform::graphics::Image> animatedImage(std::string_view data);
    /// The animation of a multi-frame source: each frame that has an image and GIF
    /// properties is repeated once per hundredth of a second of its display time (its
    /// unclamped delay when above 0, else its delay when above 0, else 0.1 s); the duration is
    /// the sum of the display times. None for a source of fewer than two frames.
    static std::optional<platform::graphics::Image> animatedImage(
        const platform::graphics::ImageSource& source);

  private:
    void addImageView(std::optional<platform::graphics::Image> image);

    std::optional<std::string> url_;
    std::shared_ptr<platform::core::URLSessionProtocol> session_;
    std::shared_ptr<platform::core::URLSessionDataTask> task_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
};

}  // namespace riri
