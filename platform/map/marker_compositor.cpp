#include "platform/map/marker_compositor.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <pixman.h>

namespace platform::map {

MarkerCompositor::MarkerCompositor(cairo_t* cr) : cr_(cr) {
    double ignored = 0;
    cairo_user_to_device_distance(cr_, &scale_, &ignored);
    scale_ = std::abs(scale_);
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (target != cairo_get_target(cr_) ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    if (matrix.xy != 0 || matrix.yx != 0 || matrix.xx != matrix.yy) {
        return;
    }
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr_);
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
        clipX0_ = std::clamp(static_cast<int>(std::lround(x0)), 0, width);
        clipY0_ = std::clamp(static_cast<int>(std::lround(y0)), 0, height);
        clipX1_ = std::clamp(static_cast<int>(std::lround(x1)), 0, width);
        clipY1_ = std::clamp(static_cast<int>(std::lround(y1)), 0, height);
    }
    cairo_rectangle_list_destroy(clips);
    if (!rectangular) {
        return;
    }
    cairo_surface_flush(target);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    if (pixels != nullptr) {
        target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(target),
                                           cairo_image_surface_get_height(target), pixels,
                                           cairo_image_surface_get_stride(target));
    }
    direct_ = target_ != nullptr;
}

MarkerCompositor::~MarkerCompositor() {
    for (const auto& [surface, image] : sources_) {
        pixman_image_unref(image);
    }
    if (target_ != nullptr) {
        pixman_image_unref(target_);
    }
    if (direct_) {
        cairo_surface_mark_dirty(cairo_get_target(cr_));
    }
}

void MarkerCompositor::draw(const graphics::Image& image, graphics::Point origin) {
    cairo_surface_t* source = image.surface();
    if (source == nullptr) {
        return;
    }
    const bool sameScale = std::abs(image.scale() - scale_) < 1e-9;
    if (direct_ && sameScale && cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32) {
        double x = origin.x;
        double y = origin.y;
        cairo_user_to_device(cr_, &x, &y);
        blend(source, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        return;
    }
    if (direct_) {
        cairo_surface_mark_dirty(cairo_get_target(cr_));  // what was blended so far
    }
    cairo_save(cr_);
    cairo_translate(cr_, origin.x, origin.y);
    cairo_scale(cr_, 1.0 / image.scale(), 1.0 / image.scale());
    cairo_set_source_surface(cr_, source, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (direct_) {
        cairo_surface_flush(cairo_get_target(cr_));
    }
}

void MarkerCompositor::blend(cairo_surface_t* source, int x, int y) {
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    const int x0 = std::max(x, clipX0_);
    const int y0 = std::max(y, clipY0_);
    const int x1 = std::min(x + width, clipX1_);
    const int y1 = std::min(y + height, clipY1_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    auto found = sources_.find(source);
    if (found == sources_.end()) {
        cairo_surface_flush(source);
        pixman_image_t* image = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, width, height,
            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(source)),
            cairo_image_surface_get_stride(source));
        if (image == nullptr) {
            return;
        }
        found = sources_.emplace(source, image).first;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, found->second, nullptr, target_, x0 - x, y0 - y, 0, 0,
                             x0, y0, x1 - x0, y1 - y0);
}

}  // namespace platform::map
