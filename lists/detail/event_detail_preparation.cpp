#include "lists/detail/event_detail_preparation.hpp"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <exception>

#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/styled_pull_panel.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "platform/core/log.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/location/gazetteer.hpp"
#include "platform/map/base_map.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace map = platform::map;

namespace {

/// Below the main thread's 0, so that a one-core machine's frames come first, yet above the
/// idle class, so that a main thread waiting for what it prepares is not kept waiting long.
constexpr int kNiceness = 10;

}  // namespace

EventDetailPreparation::EventDetailPreparation() {
    std::packaged_task<Prepared()> task([] {
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNiceness) != 0) {
            platform::core::logWarning("detail", "preparation: priority not lowered, errno ",
                                       errno);
        }
        try {
            return prepare();
        } catch (const std::exception& failure) {
            // The application waits for nothing: the screen loads what it needs itself.
            platform::core::logError("detail", "preparation failed: ", failure.what());
            throw;
        }
    });
    done_ = task.get_future().share();
    thread_ = std::jthread(std::move(task));
}

EventDetailPreparation::~EventDetailPreparation() = default;

const EventDetailPreparation::Prepared& EventDetailPreparation::wait() const {
    return done_.get();
}

std::size_t EventDetailPreparation::heapFor(std::size_t events) {
    constexpr std::size_t kBytesPerEvent = 640;
    constexpr std::size_t kMostBytes = 30 << 20;
    return std::min(kMostBytes, events * kBytesPerEvent);
}

EventDetailPreparation::Prepared EventDetailPreparation::prepare() {
    const graphics::Screen screen = graphics::Screen::main();
    Prepared prepared;
    // The locality under the place name.
    prepared.gazetteer = platform::location::Gazetteer::shared();
    for (const auto& name : StyledPullPanel::pictureNames(screen.bounds.width())) {
        if (auto picture = graphics::Image::named(name)) {
            prepared.images.push_back(std::move(*picture));
        }
    }
    for (const auto age : {EventAgeClass::recent, EventAgeClass::past, EventAgeClass::historic}) {
        for (auto& ring : SVPulsingAnnotationView::haloRings(
                 SVPulsingAnnotationView::haloColor(static_cast<int>(age)), screen.scale)) {
            prepared.images.push_back(std::move(ring));
        }
    }
    // The outlines and place names of the map's first frame, at the zooms the screen opens at
    // (the squares span the map's width).
    const auto baseMap = map::BaseMap::shared();
    for (const auto& square :
         {EventDetailController::closeSquare({}), EventDetailController::wideSquare({})}) {
        const double mapPointsPerPoint = square.size.width / screen.bounds.width();
        (void)baseMap->detailDrawn(mapPointsPerPoint, screen.scale);
        (void)baseMap->places().labelsAt(mapPointsPerPoint);
    }
    return prepared;
}

}  // namespace riri
