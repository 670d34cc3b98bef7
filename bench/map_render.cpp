// A phone-sized map (390 x 844 points at scale 3) of the whole world holding the shared
// catalogue's events as markers over the plate boundaries: the full frame as the map draws
// it (base map, boundaries, markers blitted from their kept icons), the markers alone, and
// the same markers drawn naively (one Cairo path filled and stroked per marker); and the
// limit of a full frame: a kept background copied and each marker's sprite blended by pixman.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/frame_times.hpp"
#include "bench/shared_catalogue.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/event_icon_artwork.hpp"
#include "maps/annotations/event_marker_class.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "platform/components/kml_parser.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/renderer.hpp"

namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;

constexpr double kWidth = 390;
constexpr double kHeight = 844;
constexpr double kScale = 3;

using Catalogue = riri::bench::SharedEvents;

/// 30 copies of the real week (51,540 events), the newest event happening now, so that the
/// markers show every age class.
const Catalogue& catalogue() {
    static const Catalogue made = [] {
        platform::core::PlatformSettings settings;
        settings.idiom = platform::core::DeviceIdiom::phone;
        platform::core::PlatformSettings::set(settings);
        return riri::bench::sharedCatalogueEvents(30, platform::core::now().secondsSince1970);
    }();
    return made;
}

std::shared_ptr<platform::components::KMLParser> plateBoundaries() {
    static const auto parser = [] {
        const char* override = std::getenv("RIRI_SHARED_DATA");
        const std::string folder = override != nullptr ? override : RIRI_SHARED_DATA;
        auto made = std::make_shared<platform::components::KMLParser>(
            folder + "/overlays/plate-boundaries.kml");
        made->parseKML();
        return made;
    }();
    return parser;
}

/// Hands out event markers per identifier and the plate boundaries' renderers, as the
/// events map does.
class EventsMapDelegate : public map::MapViewDelegate {
  public:
    std::shared_ptr<map::AnnotationView> viewForAnnotation(
        map::MapView& view, const std::shared_ptr<map::Annotation>& annotation) override {
        const std::string identifier =
            riri::QuakeBaseAnnotationView::reuseIdentifier(annotation.get());
        if (auto reused = view.dequeueReusableAnnotationView(identifier)) {
            reused->setAnnotation(annotation);
            return reused;
        }
        return std::make_shared<riri::QuakeBaseAnnotationView>(annotation);
    }
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView&, const std::shared_ptr<map::Overlay>& overlay) override {
        return plateBoundaries()->rendererForOverlay(overlay);
    }
};

struct Scene {
    std::shared_ptr<map::MapView> view;
    std::shared_ptr<EventsMapDelegate> delegate;
    /// The CPU time of the map's second frame, which composes the background of the map at
    /// rest once (kept for the frames after it).
    double composingMilliseconds = 0;
};

Scene makeScene(std::size_t count) {
    Scene scene{std::make_shared<map::MapView>(graphics::Rect(0, 0, kWidth, kHeight)),
                std::make_shared<EventsMapDelegate>()};
    scene.view->setDelegate(scene.delegate);
    // As far out as a phone goes, over the Americas, where most of the week's events are.
    scene.view->setVisibleMapRect(map::MapRect::world());
    scene.view->setCenterCoordinate({20, -110});
    std::vector<std::shared_ptr<map::Annotation>> annotations;
    for (std::size_t i = 0; i < count && i < catalogue().events.size(); ++i) {
        annotations.push_back(std::make_shared<riri::EventAnnotation>(catalogue().events[i]));
    }
    scene.view->addAnnotations(annotations);
    scene.view->addOverlays(plateBoundaries()->overlays());
    platform::ui::Renderer::render(*scene.view, kScale);  // views made, icons loaded
    // The map at rest, as the timed frames and their limit assume: its background composed.
    riri::bench::FrameTimes composing;
    composing.time([&] { platform::ui::Renderer::render(*scene.view, kScale); });
    scene.composingMilliseconds = composing.cpuMilliseconds().front();
    return scene;
}

bool ready(benchmark::State& state) {
    if (catalogue().events.size() < static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError(catalogue().error.empty() ? "too few events"
                                                      : catalogue().error.c_str());
        return false;
    }
    return true;
}

void BM_MapFrame(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    riri::bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            scene.view->setNeedsLayout();
            auto image = platform::ui::Renderer::render(*scene.view, kScale);
            benchmark::DoNotOptimize(image);
        });
    }
    times.report(state);
    state.counters["markers"] = static_cast<double>(scene.view->annotationViews().size());
    state.counters["composing_cpu_ms"] = scene.composingMilliseconds;
    if (const char* out = std::getenv("RIRI_BENCH_PNG")) {
        platform::ui::Renderer::writePNG(*scene.view, out, kScale);
    }
}
BENCHMARK(BM_MapFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// The limit of BM_MapFrame: a kept bitmap of the map without markers copied into a kept
/// frame, then each shown marker's sprite blended at its pixel by pixman; nothing else (no
/// placing, no sorting, no look-ups).
void BM_MapFrameLimit(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    const int width = static_cast<int>(kWidth * kScale);
    const int height = static_cast<int>(kHeight * kScale);
    struct Sprite {
        pixman_image_t* image;
        int x;
        int y;
        int width;
        int height;
    };
    std::map<cairo_surface_t*, pixman_image_t*> sources;
    std::vector<Sprite> sprites;
    for (const auto& view : scene.view->annotationViews()) {
        const auto& image = view->markerImage();
        if (!image || view->isHidden() || scene.view->isHiddenByCollision(*view)) {
            continue;
        }
        cairo_surface_t* surface = image->surface();
        auto& source = sources[surface];
        if (source == nullptr) {
            source = pixman_image_create_bits(
                PIXMAN_a8r8g8b8, image->pixelWidth(), image->pixelHeight(),
                reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                cairo_image_surface_get_stride(surface));
        }
        const graphics::Rect frame = view->frame();
        sprites.push_back(
            {source,
             static_cast<int>(std::lround((frame.midX() - image->size().width / 2) * kScale)),
             static_cast<int>(std::lround((frame.midY() - image->size().height / 2) * kScale)),
             image->pixelWidth(), image->pixelHeight()});
    }
    pixman_image_t* background =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0);
    const pixman_color_t ocean{0x9000, 0xc000, 0xe000, 0xffff};
    const pixman_box32_t whole{0, 0, width, height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, background, &ocean, 1, &whole);
    riri::bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, frame, 0, 0, 0, 0, 0, 0,
                                     width, height);
            for (const Sprite& sprite : sprites) {
                pixman_image_composite32(PIXMAN_OP_OVER, sprite.image, nullptr, frame, 0, 0, 0, 0,
                                         sprite.x, sprite.y, sprite.width, sprite.height);
            }
            benchmark::DoNotOptimize(pixman_image_get_data(frame));
        });
    }
    times.report(state);
    state.counters["markers"] = static_cast<double>(sprites.size());
    pixman_image_unref(frame);
    pixman_image_unref(background);
    for (const auto& [surface, source] : sources) {
        pixman_image_unref(source);
    }
}
BENCHMARK(BM_MapFrameLimit)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// A frame of a map that moves by a point: the kept base map is copied from another place and
/// every marker is placed again.
void BM_MapFramePanning(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    double step = 1;
    for (auto _ : state) {
        scene.view->userPan(step, 0);
        step = -step;
        auto image = platform::ui::Renderer::render(*scene.view, kScale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MapFramePanning)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

/// A frame of a map that zooms: the kept tiles of the nearest zoom level, scaled.
void BM_MapFrameZooming(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    double factor = 1.01;
    for (auto _ : state) {
        scene.view->userZoom(factor);
        factor = 1 / factor;
        auto image = platform::ui::Renderer::render(*scene.view, kScale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MapFrameZooming)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MarkersBlitted(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    graphics::ImageContext context({kWidth, kHeight}, false, kScale);
    for (auto _ : state) {
        scene.view->drawAnnotations(context.context());
    }
}
BENCHMARK(BM_MarkersBlitted)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MarkersNaive(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    const auto views = scene.view->annotationViews();
    graphics::ImageContext context({kWidth, kHeight}, false, kScale);
    cairo_t* cr = context.context().cairo();
    const auto now = platform::core::now();
    for (auto _ : state) {
        for (const auto& view : views) {
            const auto event = riri::eventOf(view->annotation().get());
            const graphics::Point at = scene.view->convertCoordinate(event->coordinate);
            const auto age = riri::eventAgeClass(event->timestamp, now);
            const double side = riri::eventIconSide(riri::eventMagnitudeClass(event->magnitude));
            cairo_new_path(cr);
            cairo_arc(cr, at.x, at.y, side / 2 - 0.5, 0, 2 * std::numbers::pi);
            if (age == riri::EventAgeClass::recent) {
                cairo_set_source_rgba(cr, 0.83, 0.14, 0.14, 1);
            } else if (age == riri::EventAgeClass::past) {
                cairo_set_source_rgba(cr, 0.96, 0.58, 0.09, 1);
            } else {
                cairo_set_source_rgba(cr, 0.50, 0.50, 0.52, 0.85);
            }
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}
BENCHMARK(BM_MarkersNaive)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
