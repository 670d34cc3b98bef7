#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"
#include "platform/map/tile_overlay.hpp"

namespace riri {

/// A tile layer served by an OGC Web Map Service: each tile is a GetMap request for the
/// tile's bounding box. Tiles are kept on disk for 30 days in the documents folder's
/// "TILE_CACHE", one file per tile named by the MD5 digest of its address.
///
/// Only replies with a 2xx status and an image type, whose body decodes as a map tile, are
/// cached and given to the map; an error page, a missing or damaged tile gives no tile (and no
/// error). A reply longer than `kLargestCachedTile` once decompressed ends with an error. A
/// cached file that does not decode as a tile, found by its structure here or by the renderer's
/// decode, is deleted and the tile fetched again.
/// Loads of a tile that is already being fetched wait for that fetch instead of sending the
/// request again; fetches take their turn among the process's tile fetches of the host
/// (`TileFetches`). Tiles may be loaded from any thread. Every write keeps the cache within
/// `kTileCacheByteLimit`, the oldest tiles going first.
class WMSTileOverlay : public platform::map::TileOverlay {
  public:
    static constexpr double TILE_SIZE = 256;
    static constexpr std::int64_t MINIMUM_ZOOM = 0;
    static constexpr std::int64_t MAXIMUM_ZOOM = 25;
    static constexpr const char* TILE_CACHE = "TILE_CACHE";
    static constexpr double TILE_CACHE_TIME_LIMIT = 2592000;  // 30 days
    /// A 256-pixel tile takes tens of kilobytes.
    static constexpr std::size_t kLargestCachedTile = kLargestTileBody;
    /// What the cache may take on disk; past it the oldest tiles go (thousands of tiles).
    static constexpr std::uint64_t kTileCacheByteLimit = 256ull * 1024 * 1024;

    /// `url` is a GetMap request without its bounding box; the box is given in Web-Mercator
    /// metres when `useMercator` is true, else in degrees.
    WMSTileOverlay(std::string url, bool useMercator);
    ~WMSTileOverlay() override;

    const std::string& url() const { return url_; }
    bool useMercator() const { return useMercator_; }
    /// The opacity that the maps give the overlay's renderer.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }

    /// `url` followed by "&BBOX=" and the tile's west, south, east and north bounds.
    std::optional<platform::core::URL> tileURL(
        const platform::map::TileOverlayPath& path) const override;
    /// When the cached file at `path` was made; none when that cannot be read.
    virtual std::optional<platform::core::Date> cachedFileDate(const std::string& path) const;
    void loadTile(const platform::map::TileOverlayPath& path, TileResult result) override;
    /// Ends every load of the tile with the URL error "cancelled" and stops its fetch.
    void cancelTileLoad(const platform::map::TileOverlayPath& path) override;
    /// Deletes the cached file of the tile when it holds `data`, so the next load fetches it.
    bool discardUndecodableTile(const platform::map::TileOverlayPath& path,
                                std::string_view data) override;

    /// The folder of cached tiles (made when missing).
    static std::string tileCacheFolder();

    struct Pending;

  private:
    std::string url_;
    bool useMercator_;
    double alpha_ = 1.0;
    std::shared_ptr<Pending> pending_;
};

}  // namespace riri
