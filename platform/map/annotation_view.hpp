#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date.hpp"
#include "platform/graphics/animation_layer.hpp"
#include "platform/graphics/image.hpp"
#include "platform/map/annotation.hpp"
#include "platform/ui/view.hpp"

namespace platform::map {

/// The view that shows an annotation on the map: an image centred on the annotation's
/// point (moved by centerOffset), a callout with its accessories, priorities for drawing
/// order and clustering. Views are reused per reuse identifier (MapView::dequeue...).
///
/// The map draws its markers itself, from each view's markerImage() (made once and kept),
/// and then the layers added to rootLayer() (halos, pulses), sampled at the frame's time.
class AnnotationView : public ui::View {
  public:
    static constexpr float zPriorityMin = 0;
    static constexpr float zPriorityDefaultUnselected = 500;
    static constexpr float zPriorityDefaultSelected = 1000;
    static constexpr float zPriorityMax = 1000;
    static constexpr float displayPriorityRequired = 1000;
    static constexpr float displayPriorityDefaultHigh = 750;
    static constexpr float displayPriorityDefaultLow = 250;

    AnnotationView(std::shared_ptr<Annotation> annotation,
                   std::optional<std::string> reuseIdentifier);
    ~AnnotationView() override;
    std::string className() const override { return "AnnotationView"; }

    const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
    virtual void setAnnotation(std::shared_ptr<Annotation> annotation);
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    const std::optional<graphics::Image>& image() const { return image_; }
    /// Sets the image and sizes the view to it, keeping its centre.
    virtual void setImage(std::optional<graphics::Image> image);
    graphics::Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(graphics::Point offset) {
        centerOffset_ = offset;
        drawnStateChanged();
    }
    graphics::Point calloutOffset() const { return calloutOffset_; }
    void setCalloutOffset(graphics::Point offset) { calloutOffset_ = offset; }

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool shows) { canShowCallout_ = shows; }
    const std::shared_ptr<ui::View>& rightCalloutAccessoryView() const { return rightAccessory_; }
    void setRightCalloutAccessoryView(std::shared_ptr<ui::View> view) {
        rightAccessory_ = std::move(view);
    }
    const std::shared_ptr<ui::View>& leftCalloutAccessoryView() const { return leftAccessory_; }
    void setLeftCalloutAccessoryView(std::shared_ptr<ui::View> view) {
        leftAccessory_ = std::move(view);
    }

    /// Drawing order among markers: higher above; the selected view uses selectedZPriority.
    float zPriority() const { return zPriority_; }
    void setZPriority(float priority) {
        zPriority_ = priority;
        drawnStateChanged();
    }
    float selectedZPriority() const { return selectedZPriority_; }
    void setSelectedZPriority(float priority) {
        selectedZPriority_ = priority;
        drawnStateChanged();
    }
    float displayPriority() const { return displayPriority_; }
    void setDisplayPriority(float priority) {
        displayPriority_ = priority;
        drawnStateChanged();
    }
    /// Views with the same identifier that overlap are shown as one cluster.
    const std::optional<std::string>& clusteringIdentifier() const { return clusteringIdentifier_; }
    void setClusteringIdentifier(std::optional<std::string> identifier) {
        clusteringIdentifier_ = std::move(identifier);
        drawnStateChanged();
    }

    bool isSelected() const { return selected_; }
    /// The map calls it when the annotation is selected or deselected.
    virtual void setSelected(bool selected, bool animated);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// Called before a dequeued view is handed out again.
    virtual void prepareForReuse() {}

    /// The view's own layer, which holds the sublayers drawn over the marker (its bounds
    /// follow the view's). Made when first asked for: most markers never have a sublayer.
    const std::shared_ptr<graphics::AnimationLayer>& rootLayer() const;

    /// What the map blits for this view: by default its image; a subclass that draws
    /// differently renders it once and keeps it until invalidateMarkerImage().
    virtual const std::optional<graphics::Image>& markerImage() { return image_; }
    /// Drops a kept marker image (the look changed).
    void invalidateMarkerImage() {
        cachedMarker_.reset();
        drawnStateChanged();
    }
    /// Where the view writes a name on the map (its annotation's title), around its centre;
    /// none when it writes none. The base map's own names keep clear of it. Asked only of
    /// views that setWritesNames(true).
    virtual std::optional<graphics::Rect> writtenNameBox() { return std::nullopt; }
    /// Draws rootLayer()'s sublayers as they are at `time`, in the view's own space.
    void drawLayers(graphics::GraphicsContext& context, core::Date time) const;

    void describe(ui::ViewDescription& out) const override;

  protected:
    /// Tells the map showing the view that what it noted of it is out of date.
    void drawnStateChanged() override {
        if (changes_) {
            ++*changes_;
        }
    }
    /// The kept rendering of markerImage() for subclasses.
    std::optional<graphics::Image> cachedMarker_;
    /// A view that may write a name says so once: the map asks only those where it is.
    void setWritesNames(bool writes) { writesNames_ = writes; }
    /// Whether the root layer holds sublayers (without making the layer).
    bool hasLayers() const;

  private:
    friend class AnnotationLayout;
    friend class MapRenderer;

    // What the map reads of each marker per frame comes first, together.
    std::optional<graphics::Image> image_;
    float zPriority_ = zPriorityDefaultUnselected;
    float selectedZPriority_ = zPriorityDefaultSelected;
    float displayPriority_ = displayPriorityRequired;
    bool selected_ = false;
    /// Set by the map showing it: the view gives way to one of a higher display priority
    /// (a flag beside the view's other fields rather than a set the map looks up per frame).
    bool hiddenByCollision_ = false;
    bool writesNames_ = false;
    /// Whether rootLayer_ had sublayers when the layer trees' change count was
    /// `layersReadAt_`: the map reads the layer (elsewhere on the heap) only once it moves.
    bool hasSublayers_ = false;
    std::uint64_t layersReadAt_ = ~std::uint64_t{0};
    /// The change count of the map showing the view (shared, so that a view outliving its
    /// map counts into nothing that is gone): the map lays out and draws from what it noted
    /// of its views for as long as the count stays. Beside the fields a layout reads, since
    /// each view it moves counts.
    std::shared_ptr<std::uint64_t> changes_;
    /// Null until rootLayer() is first asked for.
    mutable std::shared_ptr<graphics::AnimationLayer> rootLayer_;
    std::shared_ptr<Annotation> annotation_;
    std::optional<std::string> reuseIdentifier_;
    graphics::Point centerOffset_;
    graphics::Point calloutOffset_;
    bool canShowCallout_ = false;
    std::shared_ptr<ui::View> rightAccessory_;
    std::shared_ptr<ui::View> leftAccessory_;
    std::optional<std::string> clusteringIdentifier_;
    bool enabled_ = true;
};

}  // namespace platform::map
