// Peak memory of the tablet's map (820 x 1180 points at scale 2) with the population layer on,
// against a local map server that answers every tile with a valid 256 x 256 PNG padded to
// 4 MB (or, with "small", the PNG alone): 30 zoom steps in, each with a drag, every step's
// frame drawn and the tiles that arrive meanwhile drawn as the window would. Prints the peak
// resident set (VmHWM) and fails when it passes 512 MB. The server runs in a child process
// made before any thread, so its memory does not count; tiles are cached in a fresh folder.
//
// Usage: bench_population_tiles_peak [small]
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/wms_tile_overlay.hpp"
#include "bench/process_status.hpp"
#include "bench/server_process.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/png_builder.hpp"

namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;
using riri::bench::statusKilobytes;

constexpr const char* kQuery =
    "/geoserver/wms?LAYERS=gpw&STYLES=&SERVICE=WMS&VERSION=1.3&REQUEST=GetMap&CRS=EPSG:900913"
    "&width=256&height=256&format=image/png8&transparent=true";
constexpr std::size_t kPaddedBytes = 4'000'000;
constexpr long kLimitKilobytes = 512 * 1024;

struct Delegate : map::MapViewDelegate {
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView&, const std::shared_ptr<map::Overlay>& overlay) override {
        auto renderer = std::make_shared<map::TileOverlayRenderer>(overlay);
        renderer->setAlpha(0.5);
        return renderer;
    }
};

/// Draws a frame, then the frames the tiles that arrive within `seconds` ask for.
void frames(map::MapView& view, double scale, double seconds) {
    auto& queue = platform::core::MainQueue::shared();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        auto image = platform::ui::Renderer::render(view, scale);
        (void)image;
        queue.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
}

}  // namespace

int main(int argc, char** argv) {
    const bool small = argc > 1 && std::string(argv[1]) == "small";
    std::string tile = riri::testing::makeBlankPng(256, 256);
    if (!small) {
        tile.resize(kPaddedBytes, '\0');
    }
    const riri::bench::ServerProcess server([&](const riri::bench::ServerProcess::Ready& ready) {
        riri::testing::LoopbackServer tiles;
        tiles.route("GET", "/geoserver/wms",
                    riri::testing::ScriptedResponse::text(200, tile, "image/png"));
        ready(tiles.port());
    });

    char folder[] = "/tmp/riri-tiles-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return 1;
    }
    ::setenv("RIRIDODORI_HOME", folder, 1);
    platform::core::MainQueue::shared().adoptCurrentThread();
    const double width = 820;
    const double height = 1180;
    const double scale = 2;
    graphics::Screen::overrideMain(graphics::Screen{graphics::Rect(0, 0, width, height), scale});
    map::BaseMap::setDataDirectory(std::string(RIRI_RESOURCES) + "/basemap");

    auto overlay = std::make_shared<riri::WMSTileOverlay>(server.root() + kQuery, true);
    auto view = std::make_shared<map::MapView>(graphics::Rect(0, 0, width, height));
    auto window = std::make_shared<platform::ui::Window>(graphics::Rect(0, 0, width, height));
    window->addSubview(view);
    auto delegate = std::make_shared<Delegate>();
    view->setDelegate(delegate);
    view->setRegion({{45, 10}, {60, 60}});
    view->addOverlay(overlay);
    frames(*view, scale, 1.0);
    const long before = statusKilobytes("VmRSS:");

    for (int step = 0; step < 30; ++step) {
        view->userZoom(1.3, {width * 0.45, height * 0.55});
        view->userPan(step % 2 == 0 ? 300 : -240, step % 3 == 0 ? 200 : -160);
        frames(*view, scale, 0.05);
    }
    frames(*view, scale, 1.0);

    const long peak = statusKilobytes("VmHWM:");
    std::size_t cached = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(riri::WMSTileOverlay::tileCacheFolder())) {
        cached += entry.is_regular_file() ? 1u : 0u;
    }
    std::printf(
        "population tiles of %zu bytes, 30 zoom steps with drags on the tablet's map:\n"
        "  %zu tiles fetched and kept, resident before the steps %.0f MB, peak %.0f MB "
        "(limit %.0f MB)\n",
        tile.size(), cached, static_cast<double>(before) / 1024, static_cast<double>(peak) / 1024,
        static_cast<double>(kLimitKilobytes) / 1024);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return peak <= kLimitKilobytes ? 0 : 1;
}
