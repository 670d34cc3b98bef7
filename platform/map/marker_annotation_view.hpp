#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/map/annotation_view.hpp"

namespace platform::map {

/// When a marker shows its annotation's title beside it.
enum class FeatureVisibility { adaptive, hidden, visible };

/// The balloon marker: a round badge in a tint colour with a short glyph text (or image)
/// inside, and its annotation's title under it unless the title is hidden. Its picture is
/// drawn once and kept until a look property or the title changes.
class MarkerAnnotationView : public AnnotationView {
  public:
    /// Side of the badge in points.
    static constexpr double kBadgeSize = 30;

    MarkerAnnotationView(std::shared_ptr<Annotation> annotation,
                         std::optional<std::string> reuseIdentifier);
    std::string className() const override { return "MarkerAnnotationView"; }

    const std::optional<std::string>& glyphText() const { return glyphText_; }
    void setGlyphText(std::optional<std::string> text);
    /// The badge colour; the platform's red when unset.
    const std::optional<graphics::Color>& markerTintColor() const { return markerTint_; }
    void setMarkerTintColor(std::optional<graphics::Color> color);
    /// The glyph's colour; white when unset.
    const std::optional<graphics::Color>& glyphTintColor() const { return glyphTint_; }
    void setGlyphTintColor(std::optional<graphics::Color> color);
    const std::optional<graphics::Image>& glyphImage() const { return glyphImage_; }
    void setGlyphImage(std::optional<graphics::Image> image);
    bool animatesWhenAdded() const { return animatesWhenAdded_; }
    void setAnimatesWhenAdded(bool animates) { animatesWhenAdded_ = animates; }
    FeatureVisibility titleVisibility() const { return titleVisibility_; }
    void setTitleVisibility(FeatureVisibility visibility) {
        if (visibility != titleVisibility_) {
            titleVisibility_ = visibility;
            invalidateMarkerImage();
        }
    }

    const std::optional<graphics::Image>& markerImage() override;
    /// The badge and the title under it.
    std::optional<graphics::Rect> writtenNameBox() override;
    void describe(ui::ViewDescription& out) const override;

  private:
    std::optional<std::string> glyphText_;
    std::optional<graphics::Color> markerTint_;
    std::optional<graphics::Color> glyphTint_;
    std::optional<graphics::Image> glyphImage_;
    bool animatesWhenAdded_ = false;
    FeatureVisibility titleVisibility_ = FeatureVisibility::adaptive;
    /// The title written under the badge in the kept picture.
    std::optional<std::string> drawnTitle_;
};

}  // namespace platform::map
