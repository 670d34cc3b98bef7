/*
 * Lays out and draws attributed text with Pango on Cairo. makeLayout turns an AttributedString's
 * runs into a Pango attribute list, by byte offset, over a base font taken from the options.
 * applyWrapping then sets the width, the wrap mode, the ellipsizing and the line limit. Measuring
 * calls run both on a layout from a per-thread 1x context, while draw builds the same layout on a
 * context for the target cairo_t; both contexts use unhinted, unrounded metrics, so lines break
 * alike. Every call builds a fresh layout, so no call order is needed.
 */
#include "platform/graphics/text_layout.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/graphics/font_catalog.hpp"
#include "platform/graphics/glyph_coverage.hpp"

namespace platform::graphics {
namespace {

// Pango's names differ from the font's: heavy maps to ultrabold and black to heavy, which keeps
// weights rising. Out-of-range values fall back to normal.
PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight:
            return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::thin:
            return PANGO_WEIGHT_THIN;
        case FontWeight::light:
            return PANGO_WEIGHT_LIGHT;
        case FontWeight::regular:
            return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium:
            return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold:
            return PANGO_WEIGHT_BOLD;
        case FontWeight::heavy:
            return PANGO_WEIGHT_ULTRABOLD;
        case FontWeight::black:
            return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

FontDescriptionPtr describe(const Font& font) {
    // The description is owned by the returned pointer. Its family list is comma-separated, with
    // the face first and the catalogue's fallbacks after it.
    FontDescriptionPtr d(pango_font_description_new());
    // The shipped fallbacks follow the face, so a character it lacks draws from them rather
    // than from whatever the machine's own font configuration would pick, or as a box.
    std::string families = font.familyName();
    if (const std::string fallback = FontCatalog::shared().fallbackFamilies(); !fallback.empty()) {
        families += "," + fallback;
    }
    pango_font_description_set_family(d.get(), families.c_str());
    pango_font_description_set_weight(d.get(), pangoWeight(font.weight()));
    pango_font_description_set_style(d.get(),
                                     font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (font.isCondensed()) {
        pango_font_description_set_stretch(d.get(), PANGO_STRETCH_CONDENSED);
    }
    // Sizes under 1 are raised to 1 before scaling; for example, 17 becomes 17 * 1024 Pango units.
    pango_font_description_set_absolute_size(
        d.get(), std::max(1.0, font.pointSize()) * static_cast<double>(PANGO_SCALE));
    return d;
}

guint16 channel16(double v) {
    // Clamps the value to 0..1 first; 0.5 gives 32767.5, which rounds to 32768.
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

int pangoUnits(double points) {
    // For example, 1.5 points become 1536 Pango units.
    return static_cast<int>(std::lround(points * static_cast<double>(PANGO_SCALE)));
}

void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start,
                     std::size_t end) {
    // The indices are byte offsets into the UTF-8 text.
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    // The list takes ownership of the attribute.
    pango_attr_list_insert(list, attribute);
}

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

using ContextPtr = std::unique_ptr<PangoContext, GObjectDeleter>;

/// A context whose glyph metrics do not depend on the target's scale: text measured on the
/// 1x measuring surface then breaks the same way when it is drawn at 2x or 3x.
ContextPtr scaleIndependentContext(cairo_t* cr) {
    ContextPtr context(pango_cairo_create_context(cr));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    // The context keeps its own copy of the options, so they can be destroyed at once.
    cairo_font_options_destroy(options);
    // Fractional glyph positions keep widths the same at every scale.
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

/// Measuring draws nothing: one 1x surface and context per thread serve every measure.
struct MeasuringContext {
    // Members are initialised in declaration order; the destructor releases them in reverse:
    // context, then cairo_t, then surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ContextPtr pango = scaleIndependentContext(cr);
    MeasuringContext() = default;
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    ~MeasuringContext() {
        pango.reset();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

LayoutPtr measuringLayout() {
    // thread_local gives each thread its own context, so calls on different threads never share
    // one.
    thread_local MeasuringContext context;
    // The layout takes its own reference to the context.
    return LayoutPtr(pango_layout_new(context.pango.get()));
}

/// `layout` with the text and attributes; the caller sets the width.
LayoutPtr makeLayout(LayoutPtr layout, const AttributedString& text, const TextLayoutOptions& o) {
    // The run offsets computed below index into this string, counting each run's text bytes in
    // order.
    const std::string plain = text.string();
    pango_layout_set_text(layout.get(), plain.c_str(), static_cast<int>(plain.size()));
    auto base = describe(o.font);
    pango_layout_set_font_description(layout.get(), base.get());

    // The layout takes its own reference to the list, so the list is unreferenced right after it
    // is set.
    PangoAttrList* attrs = pango_attr_list_new();
    std::size_t offset = 0;
    TextAlignment alignment = o.alignment;
    for (const auto& run : text.runs()) {
        const std::size_t end = offset + run.text.size();
        const auto& a = run.attributes;
        if (a.font) {
            insertAttribute(attrs, pango_attr_font_desc_new(describe(*a.font).get()), offset, end);
        }
        // Every run gets a foreground colour, the options' colour unless the run sets one,
        // resolved for the style. Alpha is a separate attribute.
        const Color color = a.foregroundColor.value_or(o.color);
        const Rgba c = color.resolved(o.style);
        insertAttribute(
            attrs,
            pango_attr_foreground_new(channel16(c.red), channel16(c.green), channel16(c.blue)),
            offset, end);
        insertAttribute(attrs, pango_attr_foreground_alpha_new(channel16(c.alpha)), offset, end);
        if (a.backgroundColor) {
            const Rgba b = a.backgroundColor->resolved(o.style);
            insertAttribute(
                attrs,
                pango_attr_background_new(channel16(b.red), channel16(b.green), channel16(b.blue)),
                offset, end);
        }
        // Links are always underlined, even without the underline flag.
        if (a.underline || a.link) {
            insertAttribute(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), offset, end);
        }
        if (a.strikethrough) {
            insertAttribute(attrs, pango_attr_strikethrough_new(TRUE), offset, end);
        }
        if (a.kern) {
            // Kern is in points and becomes Pango letter spacing.
            insertAttribute(attrs, pango_attr_letter_spacing_new(pangoUnits(*a.kern)), offset, end);
        }
        // Alignment applies to the whole paragraph, so only a run starting at offset 0 can replace
        // the options' alignment.
        if (a.alignment && offset == 0) {
            alignment = *a.alignment;
        }
        offset = end;
    }
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);

    // Natural alignment is treated as left.
    switch (alignment) {
        case TextAlignment::center:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::right:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
            break;
        // Justified text is left-aligned, so its last line stays at the left.
        case TextAlignment::justified:
            pango_layout_set_justify(layout.get(), TRUE);
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::natural:
        case TextAlignment::left:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
            break;
    }
    return layout;
}

void applyWrapping(PangoLayout* layout, const TextLayoutOptions& o, double maxWidth) {
    // Without a positive width, -1 turns wrapping off.
    if (maxWidth > 0) {
        pango_layout_set_width(layout, pangoUnits(maxWidth));
    } else {
        pango_layout_set_width(layout, -1);
    }
    // Every mode except char wrapping breaks at words, and breaks inside a word only when the word
    // alone is wider than the line.
    pango_layout_set_wrap(layout, o.lineBreakMode == LineBreakMode::byCharWrapping
                                      ? PANGO_WRAP_CHAR
                                      : PANGO_WRAP_WORD_CHAR);
    // The truncation mode takes effect only under a line limit below; byTruncatingTail with
    // numberOfLines 0 simply wraps.
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (o.lineBreakMode) {
        case LineBreakMode::byTruncatingHead:
            ellipsize = PANGO_ELLIPSIZE_START;
            break;
        case LineBreakMode::byTruncatingMiddle:
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
            break;
        case LineBreakMode::byTruncatingTail:
            ellipsize = PANGO_ELLIPSIZE_END;
            break;
        default:
            break;
    }
    // For example, 2 lines with byTruncatingHead give a height of -2 and an ellipsis at the start.
    if (o.numberOfLines > 0 && maxWidth > 0) {
        // A negative height limits the paragraph to that many lines; ellipsizing marks the
        // cut unless the text is simply clipped.
        pango_layout_set_height(layout, -o.numberOfLines);
        pango_layout_set_ellipsize(
            layout, ellipsize == PANGO_ELLIPSIZE_NONE ? PANGO_ELLIPSIZE_END : ellipsize);
        if (o.lineBreakMode == LineBreakMode::byClipping ||
            o.lineBreakMode == LineBreakMode::byWordWrapping ||
            o.lineBreakMode == LineBreakMode::byCharWrapping) {
            // One line in a clip or wrap mode is cut without an ellipsis; more lines still end in
            // one.
            if (o.numberOfLines == 1) {
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
            }
        }
    }
}

}  // namespace

FontMetrics TextLayout::metrics(const Font& font) {
    LayoutPtr layout = measuringLayout();
    auto description = describe(font);
    pango_layout_set_font_description(layout.get(), description.get());
    // "Ag" gives the ascent and descent of a line of this font.
    pango_layout_set_text(layout.get(), "Ag", 2);
    const double scale = static_cast<double>(PANGO_SCALE);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double baseline = pango_layout_get_baseline(layout.get()) / scale;
    const double height = logical.height / scale;
    // Returned in order: the baseline from the top, the depth below it, and the full line height.
    return {baseline, height - baseline, height};
}

Size TextLayout::measure(const AttributedString& text, const TextLayoutOptions& options,
                         double maxWidth) {
    // Empty text measures zero without building a layout.
    if (text.empty()) {
        return {0, 0};
    }
    auto layout = makeLayout(measuringLayout(), text, options);
    applyWrapping(layout.get(), options, maxWidth);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double scale = static_cast<double>(PANGO_SCALE);
    double width = std::ceil(logical.width / scale);
    if (maxWidth > 0) {
        // The width is rounded up and capped at ceil(maxWidth); for example, maxWidth 100.4 caps
        // it at 101.
        width = std::min(width, std::ceil(maxWidth));
    }
    return {width, std::ceil(logical.height / scale)};
}

int TextLayout::lineCount(const AttributedString& text, const TextLayoutOptions& options,
                          double maxWidth) {
    if (text.empty()) {
        return 0;
    }
    TextLayoutOptions unlimited = options;
    // The line limit is dropped, so the count is every line the text needs at this width,
    // including any that a limited label would cut.
    unlimited.numberOfLines = 0;
    auto layout = makeLayout(measuringLayout(), text, unlimited);
    applyWrapping(layout.get(), unlimited, maxWidth);
    return pango_layout_get_line_count(layout.get());
}

int unknownGlyphCount(const AttributedString& text, const TextLayoutOptions& options) {
    if (text.empty()) {
        return 0;
    }
    auto layout = makeLayout(measuringLayout(), text, options);
    // No width is set, so the text stays unwrapped. The count is glyphs that neither the faces nor
    // their fallbacks supply.
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

void TextLayout::draw(cairo_t* cr, const AttributedString& text, const TextLayoutOptions& options,
                      const Rect& rect, bool centreVertically) {
    if (text.empty() || rect.width() <= 0) {
        return;
    }
    // The temporary context is released at the end of the statement, while the layout holds its
    // own reference.
    auto layout =
        makeLayout(LayoutPtr(pango_layout_new(scaleIndependentContext(cr).get())), text, options);
    // Wrapping to the rect's width makes lines break as measure() reports for that width.
    applyWrapping(layout.get(), options, rect.width());
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double height = logical.height / static_cast<double>(PANGO_SCALE);
    double y = rect.y();
    if (centreVertically) {
        // For example, a 40-high rect with 20-high text starts 10 lower. Text taller than the rect
        // gets a negative offset and is clipped at both ends.
        y += (rect.height() - height) / 2;
    }
    // The save and restore confine the clip and the source colour to this call.
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    const Rgba c = options.color.resolved(options.style);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_move_to(cr, rect.x(), y);
    // The layout is updated to the cairo_t's current transform before it is shown.
    pango_cairo_update_layout(cr, layout.get());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace platform::graphics
