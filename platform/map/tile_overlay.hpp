#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/error.hpp"
#include "platform/core/url.hpp"
#include "platform/core/url_session_protocol.hpp"
#include "platform/map/overlay.hpp"

namespace platform::map {

/// One tile of a tile layer: column x and row y (from the north-west corner) at zoom z, where
/// the world is 2^z tiles wide; the scale factor is the screen's (1, 2 or 3).
struct TileOverlayPath {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t z = 0;
    double contentScaleFactor = 1.0;
    friend bool operator==(const TileOverlayPath&, const TileOverlayPath&) = default;
};

/// A layer of map tiles over the whole world, loaded from a URL template or by a subclass.
class TileOverlay : public Overlay {
  public:
    /// The image bytes of a tile (none: nothing to draw there) and the error of a failed load.
    using TileResult =
        std::function<void(std::optional<std::string> data, std::optional<core::Error> error)>;

    /// Longest body of a tile, counted after content decoding: a 512-pixel tile takes at most
    /// about a megabyte, and a small compressed reply must not inflate past that.
    static constexpr std::uint64_t kLargestTileBody = std::uint64_t{4} << 20;

    /// `urlTemplate` holds "{x}", "{y}", "{z}" and "{scale}" where the tile's values go.
    explicit TileOverlay(std::optional<std::string> urlTemplate);

    const std::optional<std::string>& urlTemplate() const { return urlTemplate_; }

    /// Edge of a tile in pixels (256 by default).
    double tileSize() const { return tileSize_; }
    void setTileSize(double pixels) { tileSize_ = pixels; }
    std::int64_t minimumZ() const { return minimumZ_; }
    void setMinimumZ(std::int64_t z) { minimumZ_ = z; }
    std::int64_t maximumZ() const { return maximumZ_; }
    void setMaximumZ(std::int64_t z) { maximumZ_ = z; }

    bool canReplaceMapContent() const override { return canReplaceMapContent_; }
    void setCanReplaceMapContent(bool replaces) { canReplaceMapContent_ = replaces; }

    location::Coordinate coordinate() const override { return {0, 0}; }
    MapRect boundingMapRect() const override { return MapRect::world(); }

    /// The address of a tile: the template with the tile's values put in; none without a
    /// template or when the result is not a URL.
    virtual std::optional<core::URL> tileURL(const TileOverlayPath& path) const;
    /// Loads a tile and calls `result` once, on any thread. By default a GET of tileURL()
    /// whose body is the tile when the status is 2xx, taking its turn among the process's
    /// fetches of that host (`TileFetches`).
    virtual void loadTile(const TileOverlayPath& path, TileResult result);
    /// The drawer that asked for `path` no longer needs it (the tile left its view). A layer
    /// may then end the loads of that tile at once with the URL error "cancelled" and stop
    /// their fetch, so the tiles in view get its place; by default loads run to their end.
    virtual void cancelTileLoad(const TileOverlayPath& path);
    /// The drawer could not decode `data`, which a load of `path` gave. A layer that keeps its
    /// tiles drops that copy, so that the next load fetches the tile anew, and answers whether
    /// it did (the drawer then asks again); may be called on any thread. By default nothing is
    /// kept: false.
    virtual bool discardUndecodableTile(const TileOverlayPath& path, std::string_view data);

    /// The session through which tiles are fetched: the one given, else one shared by every
    /// tile layer of the process, which ends a reply longer than kLargestTileBody.
    std::shared_ptr<core::URLSessionProtocol> urlSession() const;
    void setURLSession(std::shared_ptr<core::URLSessionProtocol> session);

  private:
    std::optional<std::string> urlTemplate_;
    double tileSize_ = 256;
    std::int64_t minimumZ_ = 0;
    std::int64_t maximumZ_ = 21;
    bool canReplaceMapContent_ = false;
    mutable std::mutex sessionMutex_;
    std::shared_ptr<core::URLSessionProtocol> session_;
};

}  // namespace platform::map
