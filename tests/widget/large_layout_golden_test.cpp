/*
 * Renders each large-widget layout from fixed entries and compares it pixel by pixel with a stored
 * PNG. check draws at 329 by 345, scale 1, dark style, and can rewrite the golden file first. It
 * then loads the golden file and passes when both the mean channel difference and the share of
 * far-off pixels stay under their limits. compare measures both from the raw image surfaces.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/widgetkit/view_rendering.hpp"
#include "tests/widget/widget_fixture.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {
namespace {

using platform::graphics::Image;
using platform::widgetkit::WidgetFamily;

/// How far two pictures of one size are apart: the mean channel difference (0...255) and the
/// share of pixels with a channel more than 64 apart.
struct Difference {
    // The defaults are the worst values; compare returns them for pictures of different sizes, so
    // both limits fail.
    double mean = 255;
    double share = 1;
};

Difference compare(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        return {};
    }
    // Flushing makes any pending drawing visible in the raw data read next.
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const auto* pa = cairo_image_surface_get_data(a.surface());
    const auto* pb = cairo_image_surface_get_data(b.surface());
    // Rows are addressed by each surface's own stride, which may be wider than 4 bytes times the
    // width.
    const int sa = cairo_image_surface_get_stride(a.surface());
    const int sb = cairo_image_surface_get_stride(b.surface());
    double total = 0;
    long far = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            int worst = 0;
            // Only the first three bytes of each 4-byte pixel are compared; the fourth is skipped.
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]);
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts as far when its worst channel differs by more than 64.
            far += worst > 64 ? 1 : 0;
        }
    }
    const double pixels = static_cast<double>(a.pixelWidth()) * a.pixelHeight();
    // The mean is over every channel sample, 3 per pixel. At 329 by 345 there are 113505 pixels,
    // so a share under 0.02 allows about 2270 far pixels.
    return {total / (3 * pixels), static_cast<double>(far) / pixels};
}

/// Each large layout drawn from fixed data compared with its golden picture. Fonts and
/// antialiasing may differ a little between machines, so small differences pass; a moved box,
/// a lost row or another colour does not. RIRI_UPDATE_GOLDENS=1 writes the pictures anew.
class LargeLayoutGoldenTest : public testing::WidgetTest {
  protected:
    void check(const platform::widgetkit::View& view, const std::string& name) {
        const auto rendering = platform::widgetkit::renderView(
            view, {329, 345}, 1, platform::graphics::UserInterfaceStyle::dark);
        ASSERT_TRUE(rendering);
        const auto golden = std::filesystem::path(RIRI_TEST_DATA) / (name + ".png");
        // Only the variable's presence is checked, so any value rewrites the file. The fresh file
        // is then read back and compared as usual.
        if (std::getenv("RIRI_UPDATE_GOLDENS") != nullptr) {
            ASSERT_TRUE(rendering->image.writePNG(golden));
        }
        const auto expected = Image::fromFile(golden);
        ASSERT_TRUE(expected) << golden;
        const Difference difference = compare(rendering->image, *expected);
        EXPECT_LT(difference.mean, 4.0) << name;
        EXPECT_LT(difference.share, 0.02) << name;
    }
    // The total of 3 is fixed, while events, error and image are left for each test to set.
    QuakesSetEntry entry() {
        QuakesSetEntry entry;
        entry.date = platform::core::Date{kNow};
        entry.countryCode = "IT";
        entry.total = 3;
        entry.displaySize = {329, 345};
        return entry;
    }
};

TEST_F(LargeLayoutGoldenTest, TheListOverTheMap) {
    auto e = entry();
    const WidgetEvents events{event(feedEvent("a", 600, 5.1, 41.9, 12.5)),
                              event(feedEvent("b", 3600, 3.4, 43.1, 13.2)),
                              event(feedEvent("c", 7200, 2.2, 38.1, 15.6))};
    std::optional<Image> picture;
    // The callback hands back the picture and the events it shows. These become the entry's image
    // and events, so the list matches the markers drawn.
    provider("IT").makeSnapshot(events, {WidgetFamily::systemLarge, {329, 345}, false},
                                Country("IT", "Italy", std::nullopt),
                                [&](auto image, WidgetEvents shown) {
                                    picture = image;
                                    e.events = shown;
                                });
    // settle runs the pending work, so the callback has fired before the picture is checked.
    settle();
    ASSERT_TRUE(picture);
    e.image = picture;
    check(QuakesWidgetEntryView(e, WidgetFamily::systemLarge).largeView(), "large_list");
}

TEST_F(LargeLayoutGoldenTest, TheEmptyMap) {
    auto e = entry();
    e.events = WidgetEvents{};
    check(QuakesWidgetEntryView(e, WidgetFamily::systemLarge).largeEmptyView(), "large_empty");
}

TEST_F(LargeLayoutGoldenTest, TheErrorBox) {
    auto e = entry();
    e.error = WebServiceError::status(500);
    check(QuakesWidgetEntryView(e, WidgetFamily::systemLarge).largeErrorView(), "large_error");
}

}  // namespace
}  // namespace riri
