/*
 * Fills the layer's URL template with a tile's values and loads that address by a GET through
 * TileFetches. A 2xx body is passed on as the tile, any other status gives an empty result, and a
 * failed fetch gives its error. The session is the one set on the layer, read under a mutex, or
 * else one built once for the whole process with a cap on body length.
 */
#include "platform/map/tile_overlay.hpp"

#include "platform/core/url_session.hpp"
#include "platform/map/tile_fetches.hpp"

namespace platform::map {

namespace {

// Built on the first call and shared by every layer without a session of its own; the
// function-local static builds it once even when threads race to that first call.
std::shared_ptr<core::URLSessionProtocol> processTileSession() {
    static const std::shared_ptr<core::URLSessionProtocol> session = [] {
        auto configuration = core::URLSessionConfiguration::defaultConfiguration();
        configuration.maximumBodyLength = TileOverlay::kLargestTileBody;
        return std::make_shared<core::URLSession>(
            configuration, std::weak_ptr<core::URLSessionDataDelegate>(), "map-tiles");
    }();
    return session;
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string scaleText(double scale) {
    // Trailing zeros of the six-decimal text are cut, then a bare point: 2.0 gives "2.000000",
    // then "2.", then "2"; 1.5 gives "1.5".
    std::string text = std::to_string(scale);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

TileOverlay::TileOverlay(std::optional<std::string> urlTemplate)
    : urlTemplate_(std::move(urlTemplate)) {}

std::optional<core::URL> TileOverlay::tileURL(const TileOverlayPath& path) const {
    if (!urlTemplate_) {
        return std::nullopt;
    }
    std::string text = *urlTemplate_;
    replaceAll(text, "{x}", std::to_string(path.x));
    replaceAll(text, "{y}", std::to_string(path.y));
    replaceAll(text, "{z}", std::to_string(path.z));
    replaceAll(text, "{scale}", scaleText(path.contentScaleFactor));
    return core::URL::fromString(text);
}

void TileOverlay::loadTile(const TileOverlayPath& path, TileResult result) {
    auto url = tileURL(path);
    if (!url) {
        result(std::nullopt, core::makeURLError(core::url_error::badURL));
        return;
    }
    TileFetches::shared().fetch(
        urlSession(), core::URLRequest(*url),
        [result = std::move(result)](std::optional<std::string> data,
                                     std::optional<core::URLResponse> response,
                                     std::optional<core::Error> error) {
            if (error) {
                result(std::nullopt, std::move(error));
                return;
            }
            // A response without a status code, or no response at all, counts as 200.
            const int status = response && response->statusCode() ? *response->statusCode() : 200;
            if (status < 200 || status > 299) {
                // A non-2xx status is neither data nor error: the drawer is told there is nothing
                // to draw there.
                result(std::nullopt, std::nullopt);
                return;
            }
            result(std::move(data), std::nullopt);
        });
}

void TileOverlay::cancelTileLoad(const TileOverlayPath&) {}

bool TileOverlay::discardUndecodableTile(const TileOverlayPath&, std::string_view) {
    return false;
}

std::shared_ptr<core::URLSessionProtocol> TileOverlay::urlSession() const {
    std::lock_guard lock(sessionMutex_);
    return session_ ? session_ : processTileSession();
}

void TileOverlay::setURLSession(std::shared_ptr<core::URLSessionProtocol> session) {
    std::lock_guard lock(sessionMutex_);
    session_ = std::move(session);
}

}  // namespace platform::map
