#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/control.hpp"

namespace platform::ui {

/// Side-by-side segments, one selected. Setting the selection in code sends nothing;
/// tapSegment() acts as the user and sends value-changed when the selection changes (on
/// every tap when momentary).
class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;

    struct Segment {
        std::optional<std::string> title;
        std::optional<graphics::Image> image;
        bool enabled = true;
        double width = 0;  ///< 0: shares the width equally
        std::optional<std::string> accessibilityLabel;
    };

    SegmentedControl();
    explicit SegmentedControl(const std::vector<std::string>& titles);

    std::size_t numberOfSegments() const { return segments_.size(); }
    const std::vector<Segment>& segments() const { return segments_; }
    void insertSegment(const std::string& title, std::size_t index, bool animated = false);
    void insertSegment(const graphics::Image& image, std::size_t index, bool animated = false);
    void removeSegment(std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::optional<std::string> title, std::size_t segment);
    std::optional<std::string> titleForSegment(std::size_t segment) const;
    void setImage(std::optional<graphics::Image> image, std::size_t segment);
    std::optional<graphics::Image> imageForSegment(std::size_t segment) const;
    void setEnabled(bool enabled, std::size_t segment);
    using Control::setEnabled;
    bool isEnabledForSegment(std::size_t segment) const;
    void setWidth(double width, std::size_t segment);
    void setAccessibilityLabel(std::optional<std::string> label, std::size_t segment);
    using View::setAccessibilityLabel;

    int selectedSegmentIndex() const { return selected_; }
    /// Selects in code (kNoSegment clears); sends nothing.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    const std::optional<graphics::Color>& selectedSegmentTintColor() const { return selectedTint_; }
    void setSelectedSegmentTintColor(std::optional<graphics::Color> color) {
        selectedTint_ = std::move(color);
    }
    void setTitleTextAttributes(std::optional<graphics::TextAttributes> attributes, unsigned state);
    std::optional<graphics::TextAttributes> titleTextAttributes(unsigned state) const;

    /// Acts as the user's tap on a segment. Returns whether it sent value-changed.
    bool tapSegment(std::size_t segment);
    /// A segment by its title.
    std::optional<graphics::Rect> rectNamed(const std::string& name) const override;

    graphics::Size intrinsicContentSize() const override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;
    /// Whether every title shows whole in its segment (after shrinking as far as titles
    /// shrink).
    bool titlesFit() const;

  protected:
    /// The segment under the finger is tapped.
    void touchUpInside(graphics::Point location) override;

  private:
    graphics::TextAttributes segmentAttributes(unsigned state) const;
    std::vector<double> segmentWidths() const;
    void insert(Segment segment, std::size_t index);

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    std::optional<graphics::Color> selectedTint_;
    std::map<unsigned, graphics::TextAttributes> titleAttributes_;
};

}  // namespace platform::ui
