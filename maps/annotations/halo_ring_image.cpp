/*
 * Draws the white rings of a pulsing halo with cairo and caches them. haloRingImage turns away bad
 * sizes and otherwise looks up a key of diameter, light-style colour components and scale. On a
 * miss, drawHaloRing stacks six passes, each a blurred glow mask from paintGlow topped by the
 * white band that addRing traces. The cache is one map for the process, guarded by a mutex and
 * emptied whole once it holds 64 entries.
 */
#include "maps/annotations/halo_ring_image.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/graphics/surface_blur.hpp"

namespace riri {

namespace graphics = platform::graphics;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Traces two concentric circles as separate sub-paths, so under the even-odd rule only the band
// between them fills. For diameter 48 the outer radius is 24, the inner 23 and the centre 28,
// which is the middle of the 56-point bitmap.
void addRing(cairo_t* cr, double diameter) {
    const double outer = diameter / 2;
    const double inner = outer - diameter / 48;
    const double centre = diameter / 12 + outer;
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre, centre, outer, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre, centre, inner, 0, 2 * std::numbers::pi);
}

/// Paints the ring's glow: its coverage blurred by `blur` points, in `glow`.
void paintGlow(cairo_t* target, double diameter, double blur, const graphics::Rgba& glow,
               double scale, int pixels) {
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, pixels, pixels),
                 cairo_surface_destroy);
    {
        Context cr(cairo_create(mask.get()), cairo_destroy);
        cairo_scale(cr.get(), scale, scale);
        cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
        addRing(cr.get(), diameter);
        cairo_fill(cr.get());
    }
    // A shadow's blur reads as twice the standard deviation of its Gaussian.
    graphics::blurImageSurface(mask.get(), blur * scale / 2);
    cairo_save(target);
    // The identity matrix makes the mask's (0, 0) offset land in device pixels rather than scaled
    // points. Save and restore then return the caller's scale for the ring fill that follows.
    cairo_identity_matrix(target);
    cairo_set_source_rgba(target, glow.red, glow.green, glow.blue, glow.alpha);
    cairo_mask_surface(target, mask.get(), 0, 0);
    cairo_restore(target);
}

std::optional<graphics::Image> drawHaloRing(double diameter, const graphics::Color& glow,
                                            double scale) {
    const int pixels = static_cast<int>(std::ceil(diameter * 7 / 6 * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    {
        Context cr(cairo_create(surface), cairo_destroy);
        cairo_scale(cr.get(), scale, scale);
        const graphics::Rgba colour = glow.resolved(graphics::UserInterfaceStyle::light);
        const double unit = diameter / 12;
        // Each pass paints a glow over everything so far and then the white ring again on top, so
        // the ring stays white while the glow builds up. For diameter 100 the blurs are about
        // 8.33, 8.33, 7.83, 6.33, 4.83 and 3.33 points.
        for (const double less : {0.0, 0.0, 0.005, 0.02, 0.035, 0.05}) {
            paintGlow(cr.get(), diameter, unit - less * diameter, colour, scale, pixels);
            cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_EVEN_ODD);
            addRing(cr.get(), diameter);
            cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
            cairo_fill(cr.get());
        }
    }
    cairo_surface_flush(surface);
    return graphics::Image::fromSurface(surface, scale);
}

}  // namespace

std::optional<graphics::Image> haloRingImage(double diameter, const graphics::Color& glow,
                                             double scale) {
    if (!(diameter > 0) || !(scale > 0)) {
        return std::nullopt;
    }
    // Every detail screen's epicentre pulses with the same few rings, and each takes 18
    // blurs: they are drawn once and shared (images are immutable).
    using Key = std::tuple<double, double, double, double, double, double>;
    static std::mutex guard;
    static std::map<Key, std::optional<graphics::Image>> drawn;
    const graphics::Rgba colour = glow.resolved(graphics::UserInterfaceStyle::light);
    const Key key{diameter, colour.red, colour.green, colour.blue, colour.alpha, scale};
    std::lock_guard lock(guard);
    if (const auto found = drawn.find(key); found != drawn.end()) {
        return found->second;
    }
    constexpr std::size_t kMostKept = 64;
    if (drawn.size() >= kMostKept) {
        drawn.clear();
    }
    // Drawing happens under the lock, so concurrent callers wait rather than drawing the same ring
    // twice. A failed drawing is stored as nullopt too.
    return drawn.emplace(key, drawHaloRing(diameter, glow, scale)).first->second;
}

}  // namespace riri
