#include "platform/map/map_snapshotter.hpp"

#include "platform/core/main_queue.hpp"
#include "platform/core/thread_check.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"

namespace platform::map {

std::optional<MapSnapshot> MapSnapshotter::takeSnapshot() const {
    if (options_.size.width <= 0 || options_.size.height <= 0) {
        return std::nullopt;
    }
    // The map view does the fitting, so a snapshot shows what a map of that size would. It is
    // this call's own, so it may live on whatever queue asked for the snapshot.
    const core::PrivateViewTree privateMap;
    MapView map(graphics::Rect({0, 0}, options_.size));
    map.setRegion(options_.region);
    const MapProjection projection = map.projection();
    auto image = graphics::ImageContext::render(
        options_.size, true, options_.scale, [&](graphics::GraphicsContext& context) {
            context.setStyle(options_.style);
            BaseMap::shared()->draw(context, projection, options_.mapType, options_.style);
        });
    if (!image) {
        return std::nullopt;
    }
    return MapSnapshot{*image, projection};
}

void MapSnapshotter::start(Completion completion) const {
    auto snapshot = takeSnapshot();
    core::MainQueue::shared().async([completion = std::move(completion),
                                     snapshot = std::move(snapshot)]() mutable {
        if (snapshot) {
            completion(std::move(snapshot), std::nullopt);
        } else {
            completion(std::nullopt, core::Error{"MKErrorDomain", 1, "The snapshot failed.", {}});
        }
    });
}

}  // namespace platform::map
