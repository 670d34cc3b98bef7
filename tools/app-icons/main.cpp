// Writes the application's own button, tab, cell and map icons as "<name>@3x.png" into the
// folder given (the application's resources/images). Every picture is drawn here from plain
// shapes; the monochrome ones are black on clear, for views that tint them.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/graphics/font.hpp"
#include "platform/graphics/image_context.hpp"

namespace {

namespace graphics = platform::graphics;

// Used for the angles of every arc and for rotations.
constexpr double kPi = std::numbers::pi;
// Passed to render as each image's scale, matching the "@3x" in every file name.
constexpr double kScale = 3.0;

/// Drawing helpers over Cairo in points; every icon draws into a square or box of its size.
struct Pen {
    // Borrowed from the render callback and valid only during that call.
    cairo_t* cr;
    // w and h are the icon's size in points; of the shape helpers, only pullPicture reads them.
    double w;
    double h;

    // The defaults give opaque black, which is the ink main sets before every icon.
    void ink(double r = 0, double g = 0, double b = 0, double a = 1) const {
        cairo_set_source_rgba(cr, r, g, b, a);
    }
    // Round caps and joins keep line ends soft and stop sharp corners from poking past an icon's
    // edge.
    void line(double width) const {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    // The first point only moves the pen, so each call starts a separate subpath, and several
    // polylines can share one stroke. An empty list adds nothing.
    void polyline(std::initializer_list<std::pair<double, double>> points) const {
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first) {
                cairo_move_to(cr, x, y);
                first = false;
            } else {
                cairo_line_to(cr, x, y);
            }
        }
    }
    // Starting a new subpath keeps the arc from being joined by a line to whatever point the path
    // last reached.
    void circle(double x, double y, double r) const {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
    }
    // Corners run clockwise from the top right. r must be at most half of width and of height, or
    // the arcs overlap.
    void roundedRect(double x, double y, double width, double height, double r) const {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + width - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + width - r, y + height - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + height - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    }
    void stroke() const { cairo_stroke(cr); }
    void fill() const { cairo_fill(cr); }
    // Overlapping shapes become holes here. The default rule is put back afterwards so that later
    // fills in the same icon are unaffected.
    void fillEvenOdd() const {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    /// Clears what the next fill or stroke covers (knock-outs of the inverted icons).
    void erase() const { cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR); }
    // Returns to normal painting; inverted calls this after its knock-out figure.
    void paintOver() const { cairo_set_operator(cr, CAIRO_OPERATOR_OVER); }
};

// One output file: the name becomes "<name>@3x.png", and draw paints into a width by height box
// with its origin at the top left.
struct Icon {
    std::string name;
    double width;
    double height;
    std::function<void(const Pen&)> draw;
};

// --- shapes shared by several icons; each takes the centre and a size in points ---

void magnifier(const Pen& p, double cx, double cy, double s, double width) {
    // The lens sits 0.12 s up and left of the centre, and the handle is 1.3 times thicker. For s =
    // 25 that gives a radius of 7.5 at (9.5, 9.5) and a 2.86 handle for width 2.2.
    p.line(width);
    p.circle(cx - s * 0.12, cy - s * 0.12, s * 0.3);
    p.stroke();
    p.line(width * 1.3);
    p.polyline({{cx + s * 0.1, cy + s * 0.1}, {cx + s * 0.38, cy + s * 0.38}});
    p.stroke();
}

void globe(const Pen& p, double cx, double cy, double r, double width) {
    p.line(width);
    p.circle(cx, cy, r);
    p.stroke();
    cairo_save(p.cr);
    cairo_translate(p.cr, cx, cy);
    // The scale applies only while the meridian arc is added. Restoring before the stroke keeps
    // its line width even instead of squeezed.
    cairo_scale(p.cr, 0.45, 1.0);
    cairo_arc(p.cr, 0, 0, r, 0, 2 * kPi);
    cairo_restore(p.cr);
    p.stroke();
    p.polyline({{cx - r, cy}, {cx + r, cy}});
    p.polyline({{cx, cy - r}, {cx, cy + r}});
    // The parallels sit at half the radius and end on the ring: for r = 12, y = 6 and x is about
    // 10.39.
    const double y = r * 0.5;
    const double x = std::sqrt(r * r - y * y);
    p.polyline({{cx - x, cy - y}, {cx + x, cy - y}});
    p.polyline({{cx - x, cy + y}, {cx + x, cy + y}});
    p.stroke();
}

void gear(const Pen& p, double cx, double cy, double r) {
    constexpr int kTeeth = 8;
    const double inner = r * 0.78;
    // Sixteen segments alternate between the outer radius and 0.78 r, and each is a straight
    // chord. The jump in radius at each segment boundary forms the tooth flanks; for r = 12 the
    // inner radius is 9.36.
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double a0 = 2 * kPi * i / (kTeeth * 2);
        const double a1 = 2 * kPi * (i + 1) / (kTeeth * 2);
        const double radius = i % 2 == 0 ? r : inner;
        if (i == 0) {
            cairo_move_to(p.cr, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        } else {
            cairo_line_to(p.cr, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        }
        cairo_line_to(p.cr, cx + radius * std::cos(a1), cy + radius * std::sin(a1));
    }
    cairo_close_path(p.cr);
    // The axle hole is cut by the even-odd fill, not painted in a background colour, so the icon
    // stays transparent there.
    p.circle(cx, cy, r * 0.32);
    p.fillEvenOdd();
}

/// The letter "i" in a ring.
void info(const Pen& p, double cx, double cy, double r) {
    // The ring is r/6 thick. The dot sits r/2 above the centre, and the stem runs from 0.2 r above
    // it to 0.6 r below.
    p.line(r / 6);
    p.circle(cx, cy, r);
    p.stroke();
    p.circle(cx, cy - r / 2, r * 0.15);
    p.fill();
    p.roundedRect(cx - r * 0.13, cy - r * 0.2, r * 0.26, r * 0.8, r * 0.08);
    p.fill();
}

void shareBox(const Pen& p, double s, double width) {
    p.line(width);
    // The box's top edge stops at 0.34 and 0.66, leaving a gap where the arrow shaft passes
    // through.
    p.polyline({{s * 0.34, s * 0.42},
                {s * 0.22, s * 0.42},
                {s * 0.22, s * 0.88},
                {s * 0.78, s * 0.88},
                {s * 0.78, s * 0.42},
                {s * 0.66, s * 0.42}});
    p.stroke();
    p.polyline({{s * 0.5, s * 0.64}, {s * 0.5, s * 0.1}});
    p.polyline({{s * 0.36, s * 0.24}, {s * 0.5, s * 0.1}, {s * 0.64, s * 0.24}});
    p.stroke();
}

void people(const Pen& p, double s) {
    // The figure behind, then the one in front, each a head over rounded shoulders.
    p.circle(s * 0.64, s * 0.36, s * 0.1);
    cairo_new_sub_path(p.cr);
    // In Cairo's downward y, the angles from pi to 2 pi sweep across the top, so the closed arc is
    // the upper half-disc.
    cairo_arc(p.cr, s * 0.64, s * 0.7, s * 0.19, kPi, 2 * kPi);
    cairo_close_path(p.cr);
    p.fill();
    p.circle(s * 0.4, s * 0.4, s * 0.12);
    cairo_new_sub_path(p.cr);
    cairo_arc(p.cr, s * 0.4, s * 0.78, s * 0.23, kPi, 2 * kPi);
    cairo_close_path(p.cr);
    p.fill();
}

/// A filled disc with `figure` cut out of it: the selected state of a round map button.
void inverted(const Pen& p, double s, const std::function<void(const Pen&)>& figure) {
    // The disc's radius is 0.48 s, leaving a margin. While erase is set, every fill or stroke the
    // figure makes clears pixels, so the figure must paint its own shapes.
    p.circle(s / 2, s / 2, s * 0.48);
    p.fill();
    p.erase();
    figure(p);
    p.paintOver();
}

void satellite(const Pen& p, double s) {
    cairo_save(p.cr);
    cairo_translate(p.cr, s / 2, s / 2);
    // The whole figure is drawn about the centre, turned a quarter of pi counter-clockwise. The
    // restore at the end undoes both the move and the turn.
    cairo_rotate(p.cr, -kPi / 4);
    // The body and both panels are three rectangles filled together.
    cairo_rectangle(p.cr, -s * 0.1, -s * 0.1, s * 0.2, s * 0.2);
    cairo_rectangle(p.cr, -s * 0.42, -s * 0.08, s * 0.24, s * 0.16);
    cairo_rectangle(p.cr, s * 0.18, -s * 0.08, s * 0.24, s * 0.16);
    p.fill();
    p.line(s * 0.04);
    p.polyline({{-s * 0.18, 0}, {s * 0.18, 0}});
    p.polyline({{0, s * 0.1}, {0, s * 0.2}});
    p.stroke();
    cairo_arc(p.cr, 0, s * 0.27, s * 0.08, kPi, 2 * kPi);
    p.stroke();
    cairo_restore(p.cr);
}

void layers(const Pen& p, double s) {
    p.line(s * 0.075);
    const auto sheet = [&](double y) {
        p.polyline(
            {{s * 0.5, y - s * 0.14}, {s * 0.86, y}, {s * 0.5, y + s * 0.14}, {s * 0.14, y}});
        cairo_close_path(p.cr);
    };
    sheet(s * 0.32);
    // Filling and then stroking the same path lets the round joins enlarge the top sheet to match
    // the stroked chevrons below it.
    cairo_fill_preserve(p.cr);
    p.stroke();
    p.polyline({{s * 0.2, s * 0.5}, {s * 0.5, s * 0.62}, {s * 0.8, s * 0.5}});
    p.polyline({{s * 0.2, s * 0.66}, {s * 0.5, s * 0.78}, {s * 0.8, s * 0.66}});
    p.stroke();
}

void locationArrow(const Pen& p, double s) {
    // The tip points to the top right, and the notch at (0.44, 0.56) gives the arrow its dent.
    p.polyline(
        {{s * 0.86, s * 0.14}, {s * 0.5, s * 0.88}, {s * 0.44, s * 0.56}, {s * 0.12, s * 0.5}});
    cairo_close_path(p.cr);
    p.fill();
}

void pin(const Pen& p, double cx, double top, double r) {
    cairo_new_sub_path(p.cr);
    // The arc from 0.8 pi to 2.2 pi passes over the top, leaving a gap below that the line to the
    // tip closes. For r = 4.5 and top = 0.5, the tip is at 12.65, inside a 13-point-high box.
    cairo_arc(p.cr, cx, top + r, r, kPi * 0.8, kPi * 2.2);
    cairo_line_to(p.cr, cx, top + r * 2.7);
    cairo_close_path(p.cr);
    p.circle(cx, top + r, r * 0.4);
    p.fillEvenOdd();
}

void camera(const Pen& p, double s, bool filled) {
    const double width = s * 0.07;
    p.roundedRect(s * 0.08, s * 0.3, s * 0.84, s * 0.56, s * 0.08);
    cairo_move_to(p.cr, s * 0.32, s * 0.3);
    cairo_line_to(p.cr, s * 0.38, s * 0.18);
    cairo_line_to(p.cr, s * 0.62, s * 0.18);
    cairo_line_to(p.cr, s * 0.68, s * 0.3);
    cairo_close_path(p.cr);
    // The filled form cuts a ring hole of radius 0.17 from the body, then refills a lens of radius
    // 0.1, leaving a clear ring. The outlined form strokes the body and the hump, then the lens.
    if (filled) {
        p.circle(s * 0.5, s * 0.58, s * 0.17);
        p.fillEvenOdd();
        p.circle(s * 0.5, s * 0.58, s * 0.1);
        p.fill();
    } else {
        p.line(width);
        p.stroke();
        p.circle(s * 0.5, s * 0.58, s * 0.16);
        p.stroke();
    }
}

void foldedMap(const Pen& p, double s, double width) {
    p.line(width);
    p.polyline({{s * 0.1, s * 0.24},
                {s * 0.36, s * 0.14},
                {s * 0.64, s * 0.24},
                {s * 0.9, s * 0.14},
                {s * 0.9, s * 0.76},
                {s * 0.64, s * 0.86},
                {s * 0.36, s * 0.76},
                {s * 0.1, s * 0.86}});
    cairo_close_path(p.cr);
    // The outline and both fold lines go out in a single stroke.
    p.polyline({{s * 0.36, s * 0.14}, {s * 0.36, s * 0.76}});
    p.polyline({{s * 0.64, s * 0.24}, {s * 0.64, s * 0.86}});
    p.stroke();
}

void wave(const Pen& p, double x0, double x1, double y, double amplitude, int crests) {
    // Each crest is one upward and one downward bulge across step points; for example, 3 to 25
    // with 3 crests gives a step of about 7.33. The path is left for the caller to stroke.
    const double step = (x1 - x0) / crests;
    cairo_move_to(p.cr, x0, y);
    for (int i = 0; i < crests; ++i) {
        const double x = x0 + step * i;
        cairo_curve_to(p.cr, x + step * 0.25, y - amplitude, x + step * 0.25, y - amplitude,
                       x + step * 0.5, y);
        cairo_curve_to(p.cr, x + step * 0.75, y + amplitude, x + step * 0.75, y + amplitude,
                       x + step, y);
    }
}

void seismogram(const Pen& p, double s, double width) {
    p.line(width);
    // A fixed trace scaled to a square of side s, flat at 0.55 s on both ends.
    p.polyline({{s * 0.04, s * 0.55},
                {s * 0.3, s * 0.55},
                {s * 0.38, s * 0.35},
                {s * 0.46, s * 0.85},
                {s * 0.56, s * 0.12},
                {s * 0.64, s * 0.7},
                {s * 0.7, s * 0.55},
                {s * 0.96, s * 0.55}});
    p.stroke();
}

void chevron(const Pen& p, double w, double h, bool right, double width) {
    p.line(width);
    // Insetting by the line width keeps the round caps inside the box; for 8 by 13 at width 1.6,
    // the tip is at (6.4, 6.5).
    const double inset = width;
    if (right) {
        p.polyline({{inset, inset}, {w - inset, h / 2}, {inset, h - inset}});
    } else {
        p.polyline({{w - inset, inset}, {inset, h / 2}, {w - inset, h - inset}});
    }
    p.stroke();
}

void text(const Pen& p, const std::string& value, double x, double y, double width, double height,
          double size, graphics::Color color) {
    // Text goes through the current ImageContext rather than Cairo, and nothing is drawn when
    // there is none.
    auto* context = graphics::ImageContext::current();
    if (context == nullptr) {
        return;
    }
    const auto font = graphics::Font::boldSystemFont(size);
    // Centres the font's line height vertically within the given box.
    const double top = y + (height - font.lineHeight()) / 2;
    context->drawText(value, graphics::Rect(x, top, width, height), font, color,
                      graphics::TextAlignment::center);
    (void)p;
}

/// A crosshair over a country's two letters: the buttons that move the map to a country.
void countryTarget(const Pen& p, double s, const std::string& code) {
    p.line(s * 0.06);
    p.circle(s * 0.5, s * 0.3, s * 0.2);
    p.stroke();
    p.polyline({{s * 0.5, s * 0.02}, {s * 0.5, s * 0.18}});
    p.polyline({{s * 0.5, s * 0.42}, {s * 0.5, s * 0.58}});
    p.polyline({{s * 0.22, s * 0.3}, {s * 0.38, s * 0.3}});
    p.polyline({{s * 0.62, s * 0.3}, {s * 0.78, s * 0.3}});
    p.stroke();
    // The letters fill the lower 42 percent under the crosshair, at 0.36 s.
    text(p, code, 0, s * 0.58, s, s * 0.42, s * 0.36, graphics::Color{0, 0, 0, 1});
}

/// A map marker: the figure drawn twice, first thick in white so it stands out on any map.
void haloed(const Pen& p, const std::function<void(const Pen&, bool)>& figure) {
    // Saving around the halo pass keeps its white ink and wider line from leaking into the second
    // pass.
    cairo_save(p.cr);
    figure(p, true);
    cairo_restore(p.cr);
    figure(p, false);
}

/// The panel behind the event's facts: a light sheet whose lower edge holds a grabber and an
/// arrow that shows which way it moves.
void pullPicture(const Pen& p, bool down) {
    const double w = p.w;
    const double h = p.h;
    p.ink(0.97, 0.97, 0.98, 1);
    cairo_move_to(p.cr, 0, 0);
    cairo_line_to(p.cr, w, 0);
    // Only the lower corners are rounded, with a radius of 14. The separator is 26.5 above the
    // bottom, the grabber is 5 high and 10 above the bottom, and the arrow is centred 18 above the
    // bottom.
    cairo_line_to(p.cr, w, h - 14);
    cairo_arc(p.cr, w - 14, h - 14, 14, 0, kPi / 2);
    cairo_arc(p.cr, 14, h - 14, 14, kPi / 2, kPi);
    cairo_close_path(p.cr);
    p.fill();
    p.ink(0.78, 0.78, 0.8, 1);
    p.line(1);
    p.polyline({{0, h - 26.5}, {w, h - 26.5}});
    p.stroke();
    p.ink(0.56, 0.56, 0.58, 1);
    p.roundedRect(w / 2 - 18, h - 10, 36, 5, 2.5);
    p.fill();
    p.line(2.5);
    const double y = h - 18;
    if (down) {
        // With down set, the middle point is lowest, so the arrow points downward.
        p.polyline({{w / 2 - 8, y - 3}, {w / 2, y + 3}, {w / 2 + 8, y - 3}});
    } else {
        p.polyline({{w / 2 - 8, y + 3}, {w / 2, y - 3}, {w / 2 + 8, y + 3}});
    }
    p.stroke();
}

std::vector<Icon> icons() {
    std::vector<Icon> all;
    // Icons are kept in the order they are added, which is the order main writes them.
    const auto add = [&](std::string name, double w, double h,
                         std::function<void(const Pen&)> draw) {
        all.push_back({std::move(name), w, h, std::move(draw)});
    };

    // Tab bar (28 points).
    add("list", 28, 28, [](const Pen& p) {
        p.line(2.2);
        // Three rows, each a bullet dot and a bar, drawn 7 points apart.
        for (const double y : {7.0, 14.0, 21.0}) {
            p.circle(5, y, 1.8);
            p.fill();
            p.polyline({{10, y}, {25, y}});
            p.stroke();
        }
    });
    add("map", 28, 28, [](const Pen& p) { foldedMap(p, 28, 2); });
    add("tsunami", 28, 28, [](const Pen& p) {
        p.line(2.2);
        cairo_move_to(p.cr, 3, 22);
        cairo_curve_to(p.cr, 8, 22, 9, 6, 17, 5);
        cairo_curve_to(p.cr, 22, 4.5, 25, 8, 24, 12);
        cairo_curve_to(p.cr, 21, 9, 16, 10, 17, 15);
        p.stroke();
        wave(p, 3, 25, 25, 1.6, 3);
        p.stroke();
    });
    add("settings", 28, 28, [](const Pen& p) { gear(p, 14, 14, 12); });
    add("camera-filled", 28, 28, [](const Pen& p) { camera(p, 28, true); });
    add("noun_920650_extras", 28, 28, [](const Pen& p) {
        for (const double x : {4.0, 15.0}) {
            for (const double y : {4.0, 15.0}) {
                p.roundedRect(x, y, 9, 9, 2);
            }
        }
        p.fill();
    });
    add("noun_1126479", 13, 21, [](const Pen& p) { chevron(p, 13, 21, false, 2.6); });

    // Navigation and toolbar buttons (30 points).
    add("noun_1058861", 30, 30, [](const Pen& p) { shareBox(p, 30, 2.2); });
    add("noun_share", 30, 30, [](const Pen& p) { shareBox(p, 30, 2.2); });
    add("noun_642740", 30, 30, [](const Pen& p) {
        p.line(2.2);
        p.polyline({{14, 6}, {7, 6}, {7, 24}, {24, 24}, {24, 17}});
        p.stroke();
        p.polyline({{13, 17}, {25, 5}});
        p.polyline({{17, 5}, {25, 5}, {25, 13}});
        p.stroke();
    });
    add("noun_1429619", 30, 30, [](const Pen& p) {
        foldedMap(p, 30, 2);
        p.line(1.6);
        p.circle(15, 15, 3.5);
        p.stroke();
        p.circle(15, 15, 1.5);
        p.fill();
    });
    add("noun_world", 30, 30, [](const Pen& p) { globe(p, 15, 15, 12, 1.8); });
    add("italy_button", 30, 30, [](const Pen& p) { countryTarget(p, 30, "IT"); });
    add("greece_button", 30, 30, [](const Pen& p) { countryTarget(p, 30, "GR"); });
    add("mexico_button", 30, 30, [](const Pen& p) { countryTarget(p, 30, "MX"); });
    add("noun_settings", 30, 30, [](const Pen& p) { gear(p, 15, 15, 12); });
    add("noun_info", 30, 30, [](const Pen& p) { info(p, 15, 15, 12); });
    add("noun_957199-ipad", 30, 30, [](const Pen& p) {
        p.line(2);
        p.roundedRect(3, 6, 24, 18, 3);
        p.stroke();
        p.polyline({{11, 6}, {11, 24}});
        p.stroke();
        p.line(1.6);
        for (const double y : {11.0, 15.0, 19.0}) {
            p.polyline({{5.5, y}, {8.5, y}});
        }
        p.stroke();
    });
    add("noun_Search_581237", 25, 25, [](const Pen& p) { magnifier(p, 12.5, 12.5, 25, 2.2); });
    add("filter", 29, 25, [](const Pen& p) {
        p.polyline({{4, 4}, {25, 4}, {17, 13}, {17, 21}, {12, 23}, {12, 13}});
        cairo_close_path(p.cr);
        p.fill();
    });

    // Round map buttons (45 points), and their selected states.
    add("noun_direction_698613", 45, 45, [](const Pen& p) {
        // (45 - 27) / 2 = 9 centres the 27-point arrow in the 45-point button.
        cairo_translate(p.cr, 9, 9);
        locationArrow(p, 27);
    });
    add("noun-search-4923510", 45, 45, [](const Pen& p) {
        // A magnifier with a place marker in its lens.
        magnifier(p, 24, 24, 36, 2.6);
        // The magnifier's lens centre is 24 - 36 × 0.12 = 19.68, so the pin sits in the lens, with
        // its head centred at 16.6.
        pin(p, 19.7, 12.8, 3.8);
    });
    add("noun_Information_4157323", 45, 45, [](const Pen& p) { info(p, 22.5, 22.5, 15); });
    // A round map button's figure, 30 points wide, and its selected state: the figure, smaller,
    // cut out of a disc.
    const auto roundButton = [&](const std::string& name, const std::string& selectedName,
                                 std::function<void(const Pen&, double)> figure) {
        // The normal figure is 30 points, offset (45 - 30) / 2 = 7.5.
        add(name, 45, 45, [figure](const Pen& p) {
            cairo_translate(p.cr, 7.5, 7.5);
            figure(p, 30);
        });
        add(selectedName, 45, 45, [figure](const Pen& p) {
            // The selected figure is 24 points, offset (45 - 24) / 2 = 10.5, inside a disc of
            // radius 21.6. Save and restore limit the offset to the cut-out.
            inverted(p, 45, [&figure](const Pen& q) {
                cairo_save(q.cr);
                cairo_translate(q.cr, 10.5, 10.5);
                figure(q, 24);
                cairo_restore(q.cr);
            });
        });
    };
    roundButton("noun_Satellite_1529524", "noun_Satellite_1529524_inverted", satellite);
    roundButton("noun-layers-2518730", "noun-layers-2518730-inverted", layers);
    roundButton("noun-people-71659", "noun-people-71659-inverted", people);
    add("noun_memories_1267575", 45, 45, [](const Pen& p) {
        // A clock inside an arrow that turns back: events of the past.
        p.line(2.5);
        // The arc runs clockwise from -0.95 pi to 0.75 pi, leaving a gap at the left where the
        // arrowhead is drawn.
        cairo_arc(p.cr, 22.5, 22.5, 14, -kPi * 0.95, kPi * 0.75);
        p.stroke();
        p.polyline({{4.5, 14.5}, {8.8, 21.5}, {14.5, 16}});
        p.stroke();
        // The clock hands start at the centre: one points up, the other down and to the right.
        p.polyline({{22.5, 14}, {22.5, 23}, {28.5, 27}});
        p.stroke();
    });

    // Layer menu items (24 points).
    add("noun-people-71659-menuitem", 24, 24, [](const Pen& p) { people(p, 24); });
    add("noun_tectonic_1732596", 24, 24, [](const Pen& p) {
        // Two plates meeting along a jagged boundary, pushed towards each other.
        p.line(1.8);
        // A jagged vertical line marks the boundary, with one arrow on each side pointing at it.
        p.polyline({{12, 2}, {10, 7}, {14, 11}, {10, 16}, {13, 22}});
        p.stroke();
        p.polyline({{2, 12}, {7, 12}});
        p.polyline({{5, 9.5}, {7.5, 12}, {5, 14.5}});
        p.polyline({{22, 12}, {17, 12}});
        p.polyline({{19, 9.5}, {16.5, 12}, {19, 14.5}});
        p.stroke();
    });
    add("earth", 24, 24, [](const Pen& p) { globe(p, 12, 12, 10, 1.6); });
    add("noun-nuclear-plant-2975167", 24, 24, [](const Pen& p) {
        // A cooling tower with its plume.
        cairo_move_to(p.cr, 5, 22);
        cairo_curve_to(p.cr, 8, 16, 8, 12, 7, 9);
        cairo_line_to(p.cr, 15, 9);
        cairo_curve_to(p.cr, 14, 12, 14, 16, 17, 22);
        cairo_close_path(p.cr);
        p.fill();
        p.line(1.6);
        cairo_move_to(p.cr, 11, 7);
        cairo_curve_to(p.cr, 11, 3, 16, 5, 17, 2.5);
        cairo_move_to(p.cr, 14, 7);
        cairo_curve_to(p.cr, 15, 5, 20, 6, 21, 3.5);
        p.stroke();
        p.polyline({{2, 22}, {22, 22}});
        p.stroke();
    });

    // Segments of the data-source switch (22 points).
    add("77-ekg", 22, 22, [](const Pen& p) { seismogram(p, 22, 1.8); });
    add("seawaves", 22, 22, [](const Pen& p) {
        p.line(1.8);
        for (const double y : {7.0, 12.0, 17.0}) {
            // Three rows of two crests each, all stroked at once.
            wave(p, 2, 20, y, 1.8, 2);
        }
        p.stroke();
    });

    // Cells.
    add("766-arrow-right", 8, 13, [](const Pen& p) { chevron(p, 8, 13, true, 1.6); });
    add("noun_648379", 8, 13, [](const Pen& p) {
        // The disclosure of an event with a felt map: a filled arrow instead of a chevron.
        p.polyline({{1, 1}, {7.5, 6.5}, {1, 12}});
        cairo_close_path(p.cr);
        p.fill();
    });
    add("download", 24, 24, [](const Pen& p) {
        p.line(2.2);
        p.polyline({{12, 3}, {12, 15}});
        p.polyline({{7, 10.5}, {12, 15.5}, {17, 10.5}});
        p.polyline({{4, 16}, {4, 21}, {20, 21}, {20, 16}});
        p.stroke();
    });
    add("74-location", 10, 10, [](const Pen& p) {
        // The only cell icons given a colour are this one and the pin below.
        p.ink(0.45, 0.45, 0.48, 1);
        locationArrow(p, 10);
    });
    add("near-10x13green", 10, 13, [](const Pen& p) {
        p.ink(0.2, 0.66, 0.3, 1);
        pin(p, 5, 0.5, 4.5);
    });

    // Settings rows.
    add("apns", 20, 20, [](const Pen& p) {
        // A bell.
        cairo_move_to(p.cr, 3, 15.5);
        cairo_curve_to(p.cr, 5, 13, 4.5, 11, 4.8, 8.5);
        cairo_curve_to(p.cr, 5.2, 4.5, 7.5, 2.8, 10, 2.8);
        cairo_curve_to(p.cr, 12.5, 2.8, 14.8, 4.5, 15.2, 8.5);
        cairo_curve_to(p.cr, 15.5, 11, 15, 13, 17, 15.5);
        cairo_close_path(p.cr);
        p.fill();
        cairo_arc(p.cr, 10, 16.5, 2.2, 0, kPi);
        p.fill();
    });
    add("critical", 20, 20, [](const Pen& p) {
        // The triangle, the bar and the dot are filled together under the even-odd rule, so the
        // bar and the dot come out as holes.
        p.polyline({{10, 1.5}, {19, 18}, {1, 18}});
        cairo_close_path(p.cr);
        p.roundedRect(9, 6.5, 2, 6.5, 1);
        p.circle(10, 15.3, 1.2);
        p.fillEvenOdd();
    });
    add("instagram18", 18, 18, [](const Pen& p) { camera(p, 18, false); });

    // Map markers of the overlay layers, in colour (18 points).
    add("noun-volcano-1821534", 18, 18, [](const Pen& p) {
        haloed(p, [](const Pen& q, bool halo) {
            // The cone outline is built first in both passes. The halo pass strokes it wide in
            // near-white and adds a larger smoke puff; the colour pass fills the cone, the lava
            // and a grey puff.
            q.polyline({{1.5, 16.5}, {6.5, 6}, {11.5, 6}, {16.5, 16.5}});
            cairo_close_path(q.cr);
            if (halo) {
                q.ink(1, 1, 1, 0.9);
                q.line(2.5);
                cairo_stroke_preserve(q.cr);
                cairo_new_path(q.cr);
                q.circle(9, 3.2, 2.6);
                q.fill();
                return;
            }
            q.ink(0.55, 0.25, 0.1, 1);
            q.fill();
            q.ink(0.9, 0.25, 0.05, 1);
            q.polyline({{6.5, 6}, {11.5, 6}, {10.5, 9}, {9, 7.5}, {7.5, 9}});
            cairo_close_path(q.cr);
            q.fill();
            q.ink(0.45, 0.45, 0.45, 1);
            q.circle(9, 3.2, 1.8);
            q.fill();
        });
    });
    add("nuclear-sign", 18, 18, [](const Pen& p) {
        p.ink(1, 1, 1, 0.9);
        // A white disc 1 point wider than the yellow one gives the sign its rim.
        p.circle(9, 9, 8.8);
        p.fill();
        p.ink(1.0, 0.8, 0.0, 1);
        p.circle(9, 9, 7.8);
        p.fill();
        p.ink(0, 0, 0, 1);
        for (int i = 0; i < 3; ++i) {
            // The three blades are centred at -90, 30 and 150 degrees, each 60 degrees wide. The
            // negative arc walks the inner edge backward, so each wedge closes.
            const double a = -kPi / 2 + 2 * kPi * i / 3;
            cairo_new_sub_path(p.cr);
            cairo_arc(p.cr, 9, 9, 6.6, a - kPi / 6, a + kPi / 6);
            cairo_arc_negative(p.cr, 9, 9, 2.1, a + kPi / 6, a - kPi / 6);
            cairo_close_path(p.cr);
        }
        p.fill();
        p.circle(9, 9, 1.3);
        p.fill();
    });
    add("noun-dam-51532", 18, 18, [](const Pen& p) {
        p.ink(1, 1, 1, 0.9);
        // A white rounded backing keeps the grey wall and blue water visible on any map.
        p.roundedRect(0.5, 0.5, 17, 17, 3);
        p.fill();
        p.ink(0.35, 0.35, 0.38, 1);
        p.polyline({{2, 3}, {7, 3}, {9, 16}, {2, 16}});
        cairo_close_path(p.cr);
        p.fill();
        p.ink(0.1, 0.35, 0.8, 1);
        p.line(1.5);
        for (const double y : {6.5, 10.5, 14.5}) {
            wave(p, 10, 17, y, 1.0, 1);
        }
        p.stroke();
    });

    // Title of the main screens: white on a badge of the bar's red, so that it reads on the
    // red bar and on a light one alike.
    for (const char* title : {"riridodori-title", "riridodori-title-ios11"}) {
        add(title, 140, 28, [](const Pen& p) {
            p.ink(0.702, 0.149, 0.118, 1);
            p.roundedRect(0, 0, 140, 28, 6);
            p.fill();
            p.ink(1, 1, 1, 1);
            cairo_save(p.cr);
            cairo_translate(p.cr, 3, 3);
            cairo_scale(p.cr, 0.8, 0.8);
            // The trace is shrunk to 0.8 of 28 and inset by 3, and the text starts at x = 27, to
            // its right.
            seismogram(p, 28, 2);
            cairo_restore(p.cr);
            text(p, "Riridodori", 27, 0, 110, 28, 19, graphics::Color{1, 1, 1, 1});
        });
    }

    // The application's own icon, as the store's product sheet shows it: the seismogram in
    // white on the bar's red.
    add("AppIcon", 60, 60, [](const Pen& p) {
        p.ink(0.702, 0.149, 0.118, 1);
        p.roundedRect(0, 0, 60, 60, 13);
        p.fill();
        p.ink(1, 1, 1, 1);
        cairo_save(p.cr);
        cairo_translate(p.cr, 6, 6);
        // A 48-point trace inset by 6 sits centred on the 60-point square.
        seismogram(p, 48, 3.5);
        cairo_restore(p.cr);
    });

    // The detail panel's pictures, one per screen width, 195 points high.
    for (const int width : {320, 375, 390, 414, 428}) {
        const auto w = static_cast<double>(width);
        add("pulldown-" + std::to_string(width), w, 195,
            [](const Pen& p) { pullPicture(p, true); });
        add("pullup-" + std::to_string(width), w, 195, [](const Pen& p) { pullPicture(p, false); });
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // This overload throws if the folder cannot be created, so the program stops before drawing
    // anything.
    std::filesystem::create_directories(folder);
    int failures = 0;
    // Each icon is rendered on its own, and a failure is counted without stopping the rest.
    for (const auto& icon : icons()) {
        const auto image = graphics::ImageContext::render(
            {icon.width, icon.height}, false, kScale, [&](graphics::GraphicsContext& context) {
                Pen pen{context.cairo(), icon.width, icon.height};
                // Black is set before every draw, so the monochrome icons need no ink of their
                // own.
                pen.ink();
                icon.draw(pen);
            });
        const auto path = folder / (icon.name + "@3x.png");
        // A missing image and a failed write both count as one failure.
        if (!image || !image->writePNG(path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            ++failures;
        }
    }
    // The exit status is 0 when every file was written, 1 after any failure, and 2 for wrong
    // usage.
    return failures == 0 ? 0 : 1;
}
