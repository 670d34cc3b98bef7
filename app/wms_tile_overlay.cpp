#include "app/wms_tile_overlay.hpp"

#include "app/tile_cache_ledger.hpp"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <numbers>
#include <span>
#include <system_error>
#include <vector>

#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/md5.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/paths.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/png_structure.hpp"
#include "platform/map/tile_fetches.hpp"

namespace riri {

namespace core = platform::core;
namespace map = platform::map;

namespace {

constexpr double kMercatorHalfWidth = 20037508.34;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

double mercatorX(double longitude) {
    return longitude * kMercatorHalfWidth / 180.0;
}

double mercatorY(double latitude) {
    return std::log(std::tan((latitude + 90.0) * std::numbers::pi / 360.0)) / kRadiansPerDegree *
           kMercatorHalfWidth / 180.0;
}

double tileLatitude(double y, double n) {
    const double a = std::numbers::pi - 2.0 * std::numbers::pi * y / n;
    return std::atan((std::exp(a) - std::exp(-a)) * 0.5) * kDegreesPerRadian;
}

bool isImageReply(const std::optional<core::URLResponse>& response) {
    if (!response) {
        return false;
    }
    const int status = response->statusCode().value_or(0);
    const auto& type = response->mimeType();  // lower case, without parameters
    return status >= 200 && status <= 299 && type && type->starts_with("image/");
}

/// Whether a reply's body is a tile the map can draw: a damaged one would be kept, and shown
/// blank, for as long as the cache keeps tiles.
bool isDrawableTile(const std::string& body) {
    return body.size() <= WMSTileOverlay::kLargestCachedTile &&
           platform::graphics::Image::fromData(std::string_view(body), 1.0,
                                               platform::graphics::ImageLimits::mapTile())
               .has_value();
}

/// Whether a kept tile is still as it was written, when it was drawable. A PNG is checked by
/// its structure and checksums, which tell damage since without decoding it twice on the map's
/// queue: the renderer decodes it next, and has the copy dropped should its pixels have been
/// changed behind right checksums (discardUndecodableTile). Any other kind is decoded.
bool isIntactCachedTile(const std::string& body) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    if (platform::graphics::isPng(bytes)) {
        return body.size() <= WMSTileOverlay::kLargestCachedTile &&
               platform::graphics::isWholePng(bytes, platform::graphics::ImageLimits::mapTile());
    }
    return isDrawableTile(body);
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

/// The file that keeps the tile of this address.
std::string cachedTilePath(const std::string& address) {
    return WMSTileOverlay::tileCacheFolder() + "/" + core::md5Hex(address);
}

}  // namespace

/// Fetches in flight, by tile address: the loads waiting for each.
struct WMSTileOverlay::Pending {
    struct Fetching {
        std::uint64_t id = 0;
        std::vector<TileResult> waiting;
        std::shared_ptr<map::TileFetches::Fetch> fetch;
    };
    std::mutex mutex;
    std::map<std::string, Fetching> fetching;
    std::uint64_t lastFetch = 0;
    TileCacheLedger cache{kTileCacheByteLimit};

    /// Removes a kept tile, and its bytes from the cache's count.
    bool removeCached(const std::string& file) {
        const std::uint64_t size = fileSize(file);
        std::error_code error;
        if (!std::filesystem::remove(file, error)) {
            return false;
        }
        cache.removed(size);
        return true;
    }

    /// Takes the loads waiting for fetch `id` of `address`; none when it was cancelled.
    std::vector<TileResult> takeWaiting(const std::string& address, std::uint64_t id) {
        std::lock_guard lock(mutex);
        const auto entry = fetching.find(address);
        if (entry == fetching.end() || entry->second.id != id) {
            return {};
        }
        auto waiting = std::move(entry->second.waiting);
        fetching.erase(entry);
        return waiting;
    }
};

WMSTileOverlay::WMSTileOverlay(std::string url, bool useMercator)
    : TileOverlay(url),
      url_(std::move(url)),
      useMercator_(useMercator),
      pending_(std::make_shared<Pending>()) {
    setTileSize(TILE_SIZE);
    setMinimumZ(MINIMUM_ZOOM);
    setMaximumZ(MAXIMUM_ZOOM);
}

WMSTileOverlay::~WMSTileOverlay() = default;

std::optional<core::URL> WMSTileOverlay::tileURL(const map::TileOverlayPath& path) const {
    const double n = std::pow(2.0, static_cast<double>(path.z));
    const double x = static_cast<double>(path.x);
    const double y = static_cast<double>(path.y);
    double west = x / n * 360.0 - 180.0;
    double east = (x + 1.0) / n * 360.0 - 180.0;
    double north = tileLatitude(y, n);
    double south = tileLatitude(y + 1.0, n);
    if (useMercator_) {
        west = mercatorX(west);
        east = mercatorX(east);
        north = mercatorY(north);
        south = mercatorY(south);
    }
    return core::URL::fromString(
        url_ + "&BBOX=" + core::shortestDecimalText(west) + "," + core::shortestDecimalText(south) +
        "," + core::shortestDecimalText(east) + "," + core::shortestDecimalText(north));
}

std::optional<core::Date> WMSTileOverlay::cachedFileDate(const std::string& path) const {
    // Tiles are only ever written by replacing the whole file, so the time of the last change
    // is the time the file was made (birth times are not kept by every file system).
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return core::Date{static_cast<double>(info.st_mtim.tv_sec) +
                      static_cast<double>(info.st_mtim.tv_nsec) / 1e9};
}

std::string WMSTileOverlay::tileCacheFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(core::documentsDirectory()) / TILE_CACHE;
    core::makePrivateFolder(folder.string());
    return folder.string();
}

void WMSTileOverlay::loadTile(const map::TileOverlayPath& path, TileResult result) {
    const auto url = tileURL(path);
    if (!url) {
        result(std::nullopt, core::makeURLError(core::url_error::badURL));
        return;
    }
    const std::string address = url->absoluteString();
    const std::string file = cachedTilePath(address);

    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        if (const auto made = cachedFileDate(file)) {
            if (core::now().secondsSince(*made) <= TILE_CACHE_TIME_LIMIT) {
                // A file grown past any tile's size is not one we wrote, and one damaged on the
                // disk would leave the map blank there for a month: both are fetched anew.
                auto read = core::readRegularFile(file, kLargestCachedTile);
                if (read.contents && isIntactCachedTile(*read.contents)) {
                    result(std::move(read.contents), std::nullopt);
                    return;
                }
            }
            pending_->removeCached(file);
        }
    }

    std::uint64_t id = 0;
    {
        std::lock_guard lock(pending_->mutex);
        auto [entry, first] = pending_->fetching.try_emplace(address);
        entry->second.waiting.push_back(std::move(result));
        if (!first) {
            return;  // the fetch under way answers this load too
        }
        id = entry->second.id = ++pending_->lastFetch;
    }
    auto fetch = map::TileFetches::shared().fetch(
        urlSession(), core::URLRequest(*url),
        [pending = pending_, address, file, id](std::optional<std::string> data,
                                                std::optional<core::URLResponse> response,
                                                std::optional<core::Error> failure) {
            std::optional<std::string> tile;
            if (!failure && isImageReply(response) && data && isDrawableTile(*data)) {
                const std::uint64_t replaced = fileSize(file);
                // A tile not kept is fetched again.
                if (core::writeFileAtomically(file, *data)) {
                    pending->cache.written(std::filesystem::path(file).parent_path().string(),
                                           data->size(), replaced);
                }
                tile = std::move(data);
            }
            auto waiting = pending->takeWaiting(address, id);
            // The last load takes the body itself: one load gets no copy of it.
            for (std::size_t i = 0; i + 1 < waiting.size(); ++i) {
                waiting[i](tile, failure);
            }
            if (!waiting.empty()) {
                waiting.back()(std::move(tile), std::move(failure));
            }
        });
    {
        std::lock_guard lock(pending_->mutex);
        const auto entry = pending_->fetching.find(address);
        if (entry != pending_->fetching.end() && entry->second.id == id) {
            entry->second.fetch = std::move(fetch);
        }
    }
    if (fetch) {
        fetch->cancel();  // its loads were cancelled (or answered) meanwhile
    }
}

bool WMSTileOverlay::discardUndecodableTile(const map::TileOverlayPath& path,
                                            std::string_view data) {
    const auto url = tileURL(path);
    if (!url) {
        return false;
    }
    // Only the copy that was handed out: a fetch may have put a good one in its place since.
    const std::string file = cachedTilePath(url->absoluteString());
    const auto read = core::readRegularFile(file, kLargestCachedTile);
    return read.contents && *read.contents == data && pending_->removeCached(file);
}

void WMSTileOverlay::cancelTileLoad(const map::TileOverlayPath& path) {
    const auto url = tileURL(path);
    if (!url) {
        return;
    }
    Pending::Fetching cancelled;
    {
        std::lock_guard lock(pending_->mutex);
        const auto entry = pending_->fetching.find(url->absoluteString());
        if (entry == pending_->fetching.end()) {
            return;
        }
        cancelled = std::move(entry->second);
        pending_->fetching.erase(entry);
    }
    if (cancelled.fetch) {
        cancelled.fetch->cancel();
    }
    for (auto& waiter : cancelled.waiting) {
        waiter(std::nullopt, core::makeURLError(core::url_error::cancelled));
    }
}

}  // namespace riri
