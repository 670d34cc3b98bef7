/*
 * Draws marker images into a Cairo context. It either blends their pixels straight into the target
 * bitmap with pixman or, when that cannot be done, paints them through Cairo. State decides once,
 * at construction, whether direct blending applies: the target must be the ungrouped ARGB32 image
 * surface, the matrix a positive uniform scale plus a translation, and the clip a single
 * rectangle. spriteOf records each distinct bitmap once, wrapping it for pixman and, when its
 * scale differs from the target's, taking a rescaled copy from a per-thread least-recently-used
 * store; drawSprite then places the sprite at the nearest device pixel. While blending directly,
 * the target is flushed before pixman writes and marked dirty before Cairo draws, so Cairo drawing
 * must sit between handBack and takeBack.
 */
#include "platform/map/marker_compositor.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include <cairo.h>
#include <pixman.h>

#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

/// A marker picture redrawn at another pixel scale (an @3x picture on a scale 2 screen).
struct Rescaled {
    cairo_surface_t* source = nullptr;  // a reference is held, so its address stays its own
    double scale = 0;
    // A new ARGB32 image at the target scale, owned by the store.
    cairo_surface_t* pixels = nullptr;
    std::size_t bytes = 0;  // of both bitmaps
};

/// The pictures redrawn for this thread's maps, least recently used first, up to a memory
/// limit: each is redrawn once rather than scaled by Cairo for every marker of every frame.
class RescaledSprites {
  public:
    // 16 MiB in all, counting each entry as its source bitmap plus its rescaled bitmap.
    static constexpr std::size_t kByteLimit = std::size_t{16} << 20;
    // Releases both references of every kept picture when the thread's store ends.
    ~RescaledSprites() {
        for (const Rescaled& sprite : order_) {
            release(sprite);
        }
    }
    /// The picture at `scale` pixels per point (a new reference), or null.
    cairo_surface_t* at(const graphics::Image& image, double scale) {
        // Entries are found by the source surface's address.
        cairo_surface_t* source = image.surface();
        if (const auto found = index_.find(source); found != index_.end()) {
            // One scale is kept per source, so a hit at another scale drops the old copy and
            // redraws it.
            if (found->second->scale == scale) {
                // Moves the hit to the back, the most recently used end.
                order_.splice(order_.end(), order_, found->second);
                return cairo_surface_reference(found->second->pixels);
            }
            drop(found->second);
        }
        const int width = static_cast<int>(std::lround(image.size().width * scale));
        const int height = static_cast<int>(std::lround(image.size().height * scale));
        // Nothing is drawn or kept for a result of zero size or a source with no pixels.
        if (width <= 0 || height <= 0 || image.pixelWidth() <= 0 || image.pixelHeight() <= 0) {
            return nullptr;
        }
        cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(pixels);
            return nullptr;
        }
        cairo_t* cr = cairo_create(pixels);
        // Scales from source pixels straight to target pixels. Example: a 10-point @3x picture (30
        // pixels) at scale 2 gives a width of 20 and a factor of 20/30.
        cairo_scale(cr, static_cast<double>(width) / image.pixelWidth(),
                    static_cast<double>(height) / image.pixelHeight());
        cairo_set_source_surface(cr, source, 0, 0);
        // GOOD filtering smooths the resampling, and its cost is paid once per picture rather than
        // per marker.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Flushed so pixman can later read the finished pixels directly.
        cairo_surface_flush(pixels);
        // Counts both bitmaps at 4 bytes per pixel, since the source is held alive too. Example:
        // 20×20 and 30×30 give (400 + 900) × 4 = 5200 bytes.
        const std::size_t bytes =
            (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) +
             static_cast<std::size_t>(image.pixelWidth()) *
                 static_cast<std::size_t>(image.pixelHeight())) *
            4;
        // Least recently used entries are evicted until the new one fits. A single picture over
        // the limit is still kept once the list is empty.
        while (!order_.empty() && bytes_ + bytes > kByteLimit) {
            drop(order_.begin());
        }
        // The store keeps one reference and hands the caller another, so evicting an entry does
        // not free a picture a compositor still uses.
        order_.push_back({cairo_surface_reference(source), scale, pixels, bytes});
        index_[source] = std::prev(order_.end());
        bytes_ += bytes;
        return cairo_surface_reference(pixels);
    }

  private:
    using Entry = std::list<Rescaled>::iterator;
    static void release(const Rescaled& sprite) {
        cairo_surface_destroy(sprite.pixels);
        cairo_surface_destroy(sprite.source);
    }
    // Removes the byte count, the index entry and both references along with the list node. The
    // node is erased last because the steps before it read from it.
    void drop(Entry entry) {
        bytes_ -= entry->bytes;
        index_.erase(entry->source);
        release(*entry);
        order_.erase(entry);
    }
    std::list<Rescaled> order_;
    std::unordered_map<cairo_surface_t*, Entry> index_;
    std::size_t bytes_ = 0;
};

RescaledSprites& rescaledSprites() {
    // One store per thread, so compositors on different threads share no store.
    thread_local RescaledSprites sprites;
    return sprites;
}

}  // namespace

/// What is known of the target and of each source bitmap, found once per compositor rather
/// than per marker.
struct MarkerCompositor::State {
    struct Sprite {
        // The image's own surface: the identity used to match sprites, and what is painted on the
        // Cairo path.
        cairo_surface_t* surface = nullptr;
        ::pixman_image* pixels = nullptr;  // pixman's view of the bitmap; null: through Cairo
        /// The picture redrawn at the target's pixel scale, when its own differs (held).
        cairo_surface_t* rescaled = nullptr;
        // Pixel size of what is blended, which is the rescaled copy's size when there is one.
        int width = 0;
        int height = 0;
        graphics::Size size;  // in points
        double scale = 1;     // the image's pixels per point
    };

    explicit State(cairo_t* cr);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    std::uint32_t spriteOf(const graphics::Image& image);
    void drawSprite(std::uint32_t index, graphics::Point centre);
    void blend(const Sprite& sprite, int x, int y);
    void handBack();
    void takeBack();

    // Borrowed from the graphics context and used again in the destructor.
    cairo_t* cr_;
    /// pixman's view of the target (not a copy).
    ::pixman_image* target_ = nullptr;
    /// Markers share a few dozen bitmaps at most, so a short list beats a hash; the last one
    /// found is tried first, since neighbours in drawing order often share one.
    std::vector<Sprite> sprites_;
    std::size_t lastSprite_ = 0;
    // Device pixels per user unit along x, found at construction.
    double scale_ = 1;
    // True only when every check in the constructor passed and pixman wrapped the target.
    bool direct_ = false;
    /// User space to device pixels (no rotation or skew where blending directly).
    double originX_ = 0;
    double originY_ = 0;
    // The clip in device pixels, clamped to the target and half-open: x0 ≤ x < x1.
    int clipX0_ = 0;
    int clipY0_ = 0;
    int clipX1_ = 0;
    int clipY1_ = 0;
};

MarkerCompositor::MarkerCompositor(graphics::GraphicsContext& context)
    : state_(std::make_unique<State>(context.cairo())) {}

MarkerCompositor::~MarkerCompositor() = default;

std::uint32_t MarkerCompositor::spriteOf(const graphics::Image& image) {
    return state_->spriteOf(image);
}

void MarkerCompositor::draw(const graphics::Image& image, graphics::Point centre) {
    state_->drawSprite(state_->spriteOf(image), centre);
}

void MarkerCompositor::drawSprite(std::uint32_t sprite, graphics::Point centre) {
    state_->drawSprite(sprite, centre);
}

void MarkerCompositor::handBack() {
    state_->handBack();
}

void MarkerCompositor::takeBack() {
    state_->takeBack();
}

MarkerCompositor::State::State(cairo_t* cr) : cr_(cr) {
    double ignored = 0;
    // Takes the device length of one user unit along x as the scale, with its sign dropped.
    cairo_user_to_device_distance(cr_, &scale_, &ignored);
    scale_ = std::abs(scale_);
    cairo_surface_t* target = cairo_get_group_target(cr_);
    // Drawing into a group, onto a non-image surface or in another pixel format leaves direct_
    // false, so every sprite goes through Cairo.
    if (target != cairo_get_target(cr_) ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // Only a translation with equal positive scales lets a sprite be placed by rounding its
    // corner; a flip, rotation or skew falls back to Cairo.
    if (matrix.xy != 0 || matrix.yx != 0 || matrix.xx != matrix.yy || matrix.xx <= 0) {
        return;
    }
    originX_ = matrix.x0;
    originY_ = matrix.y0;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr_);
    // A clip that is not exactly one rectangle, or cannot be listed, cannot be applied by the
    // rectangle arithmetic in blend.
    const bool rectangular = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
    if (rectangular) {
        // Clip rectangles come in user space.
        double x0 = clips->rectangles[0].x;
        double y0 = clips->rectangles[0].y;
        double x1 = x0 + clips->rectangles[0].width;
        double y1 = y0 + clips->rectangles[0].height;
        cairo_user_to_device(cr_, &x0, &y0);
        cairo_user_to_device(cr_, &x1, &y1);
        const int width = cairo_image_surface_get_width(target);
        const int height = cairo_image_surface_get_height(target);
        // Rounded to device pixels and clamped to the bitmap, so blend never writes outside it.
        // Example: a user clip from x 0 to 100 at scale 2 with origin 10 maps to pixels 10 to 210,
        // clamped to 10 to 200 on a bitmap 200 wide.
        clipX0_ = std::clamp(static_cast<int>(std::lround(x0)), 0, width);
        clipY0_ = std::clamp(static_cast<int>(std::lround(y0)), 0, height);
        clipX1_ = std::clamp(static_cast<int>(std::lround(x1)), 0, width);
        clipY1_ = std::clamp(static_cast<int>(std::lround(y1)), 0, height);
    }
    cairo_rectangle_list_destroy(clips);
    if (!rectangular) {
        return;
    }
    // Flushed so pending Cairo drawing is in the bitmap before pixman blends over it.
    cairo_surface_flush(target);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    if (pixels != nullptr) {
        // Wraps Cairo's pixel memory without copying, so blends land in the target itself; Cairo's
        // ARGB32 and pixman's a8r8g8b8 describe the same premultiplied 32-bit layout.
        target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target),
                                           cairo_image_surface_get_height(target), pixels,
                                           cairo_image_surface_get_stride(target));
    }
    direct_ = target_ != nullptr;
}

MarkerCompositor::State::~State() {
    for (const Sprite& sprite : sprites_) {
        // Each pixman view is released before the rescaled surface whose memory it reads.
        if (sprite.pixels != nullptr) {
            pixman_image_unref(sprite.pixels);
        }
        if (sprite.rescaled != nullptr) {
            cairo_surface_destroy(sprite.rescaled);
        }
    }
    if (target_ != nullptr) {
        pixman_image_unref(target_);
    }
    // Done last, so Cairo rereads the target after all direct blending.
    handBack();
}

void MarkerCompositor::State::handBack() {
    if (direct_) {
        // Tells Cairo the bitmap was changed outside it.
        cairo_surface_mark_dirty(cairo_get_target(cr_));
    }
}

void MarkerCompositor::State::takeBack() {
    if (direct_) {
        // Writes out Cairo's pending drawing before pixman touches the bitmap again.
        cairo_surface_flush(cairo_get_target(cr_));
    }
}

std::uint32_t MarkerCompositor::State::spriteOf(const graphics::Image& image) {
    cairo_surface_t* surface = image.surface();
    // An image with no surface gets kNoSprite, which drawSprite ignores because it is out of
    // range.
    if (surface == nullptr) {
        return MarkerCompositor::kNoSprite;
    }
    // The last hit is tried first, then a linear scan. Matching is by surface address only.
    if (lastSprite_ < sprites_.size() && sprites_[lastSprite_].surface == surface) {
        return static_cast<std::uint32_t>(lastSprite_);
    }
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i].surface == surface) {
            lastSprite_ = i;
            return static_cast<std::uint32_t>(i);
        }
    }
    // Starts with the image's own pixel size and no pixman view; both are filled in below only
    // when direct blending can use the bitmap.
    Sprite sprite{surface,      nullptr,      nullptr, image.pixelWidth(), image.pixelHeight(),
                  image.size(), image.scale()};
    // Scales within 1e-9 of each other count as equal, so the image's own pixels are blended as
    // they are.
    const bool sameScale = std::abs(image.scale() - scale_) < 1e-9;
    cairo_surface_t* pixels = sameScale ? surface : nullptr;
    // An image at another scale is rescaled only when blending directly, since on the Cairo path
    // the paint scales it. If rescaling fails, pixels stays null and the sprite is drawn through
    // Cairo.
    if (direct_ && !sameScale) {
        sprite.rescaled = rescaledSprites().at(image, scale_);
        pixels = sprite.rescaled;
    }
    // A bitmap in another pixel format also falls back to Cairo.
    if (direct_ && pixels != nullptr &&
        cairo_image_surface_get_format(pixels) == CAIRO_FORMAT_ARGB32) {
        // Flushed so pixman reads the finished pixels.
        cairo_surface_flush(pixels);
        sprite.width = cairo_image_surface_get_width(pixels);
        sprite.height = cairo_image_surface_get_height(pixels);
        sprite.pixels = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, sprite.width, sprite.height,
            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(pixels)),
            cairo_image_surface_get_stride(pixels));
    }
    // Sprites are only ever appended, so every index handed out stays valid for the compositor's
    // life.
    lastSprite_ = sprites_.size();
    sprites_.push_back(sprite);
    return static_cast<std::uint32_t>(lastSprite_);
}

void MarkerCompositor::State::drawSprite(std::uint32_t index, graphics::Point centre) {
    // Indices this compositor never handed out, kNoSprite among them, draw nothing.
    if (index >= sprites_.size()) {
        return;
    }
    const Sprite& sprite = sprites_[index];
    // Moves from the centre to the top-left corner in user space, using the size in points.
    const graphics::Point origin{centre.x - sprite.size.width / 2,
                                 centre.y - sprite.size.height / 2};
    if (sprite.pixels != nullptr) {
        // The nearest device pixel, halves away from zero (as lround, without its call).
        const auto nearest = [](double v) {
            // Example: 2.5 gives 3, −2.5 gives −3, and −2.4 gives −2.
            return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v));
        };
        // Maps user space to device pixels by a scale and a translation, which holds because
        // direct blending exists only for such matrices. Example: x 10 at scale 2 with origin 5
        // gives pixel 25.
        blend(sprite, nearest(origin.x * scale_ + originX_), nearest(origin.y * scale_ + originY_));
        return;
    }
    // The Cairo path paints at 1/scale, so the image's pixels cover its size in points. handBack
    // and takeBack around the paint make Cairo see the earlier blends and pixman see this paint.
    handBack();
    cairo_save(cr_);
    cairo_translate(cr_, origin.x, origin.y);
    cairo_scale(cr_, 1.0 / sprite.scale, 1.0 / sprite.scale);
    cairo_set_source_surface(cr_, sprite.surface, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    takeBack();
}

void MarkerCompositor::State::blend(const Sprite& sprite, int x, int y) {
    // Intersects the sprite's pixel rectangle with the clip, so a sprite wholly outside draws
    // nothing.
    const int x0 = std::max(x, clipX0_);
    const int y0 = std::max(y, clipY0_);
    const int x1 = std::min(x + sprite.width, clipX1_);
    const int y1 = std::min(y + sprite.height, clipY1_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // OVER composites the premultiplied sprite onto the target, and the source offset skips the
    // part clipped off at the top and left. Example: a sprite at x −3 with the clip starting at 0
    // is read from source x 3.
    pixman_image_composite32(PIXMAN_OP_OVER, sprite.pixels, nullptr, target_, x0 - x, y0 - y, 0, 0,
                             x0, y0, x1 - x0, y1 - y0);
}

}  // namespace platform::map
