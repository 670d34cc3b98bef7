#pragma once

// Drawing shared by the bars (library-internal).
#include <string>
#include <vector>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/bar_appearance.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui::bar_drawing {

/// The colour a bar's background is filled with: its appearance's, else `fallback`, else
/// the system's unless the bar is transparent.
std::optional<graphics::Color> backgroundFill(const BarAppearance& appearance,
                                              const std::optional<graphics::Color>& fallback);

/// Fills the bar with its appearance's background (or `fallback`) and draws the shadow line.
void drawBackground(graphics::GraphicsContext& context, const graphics::Rect& bounds,
                    const BarAppearance& appearance, const std::optional<graphics::Color>& fallback,
                    bool shadowAtBottom);

/// What the background of a bar fills, in its own coordinates: its bounds, and for a bar at
/// the top of its holder also the strip above it up to the holder's top edge (the status
/// bar's).
graphics::Rect backgroundReachingHolderTop(const View& bar);

/// Adds to a bar's dump the window rectangle its background paints over (`area`, its own
/// coordinates) when that background hides what lies under it.
void describeOpaqueArea(const View& bar, const graphics::Rect& area,
                        const std::optional<graphics::Color>& fill, ViewDescription& out);

/// Where one item stands in its bar.
struct ItemFrame {
    std::shared_ptr<BarButtonItem> item;
    graphics::Rect frame;
};

/// The items laid from `x` towards the right (or left when `fromRight`), and the x reached.
struct ItemRow {
    std::vector<ItemFrame> frames;
    double end = 0;
};

/// Lays items out as drawItems draws them: each as wide as its width, custom view, image or
/// title, the full height of `bounds`, 8 points apart.
ItemRow layoutItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                    const graphics::Rect& bounds, const graphics::TextAttributes& attributes,
                    bool fromRight);

/// The frame a custom view takes for its item: its own size, centred on the bar's height.
graphics::Rect customViewFrame(const View& custom, const graphics::Rect& itemFrame);

/// Makes the custom views of `frames` subviews of `bar` at their item frames, and takes out
/// of it those of `previous` no longer among them. Returns the custom views now placed.
std::vector<std::shared_ptr<View>> placeCustomViews(
    View& bar, const std::vector<ItemFrame>& frames,
    const std::vector<std::shared_ptr<View>>& previous);

/// The frame of the item whose title or accessibility label is `name`, or of the part of an
/// item's custom view that is known by it, if one is.
std::optional<graphics::Rect> frameNamed(const std::vector<ItemFrame>& frames,
                                         const std::string& name);

/// The item whose frame holds the point (the bar's coordinates), or null.
std::shared_ptr<BarButtonItem> itemAt(const std::vector<ItemFrame>& frames, graphics::Point point);

/// Draws the titles and images of items from `x` towards the right (or left when
/// `fromRight`) and returns the x reached. Custom views are the bar's subviews and draw
/// themselves.
double drawItems(graphics::GraphicsContext& context,
                 const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                 const graphics::Rect& bounds, const graphics::Color& tint,
                 const graphics::TextAttributes& attributes, bool fromRight);

/// Titles (or "image", "custom") of items, for dumps.
std::vector<std::string> itemTexts(const std::vector<std::shared_ptr<BarButtonItem>>& items);

}  // namespace platform::ui::bar_drawing
