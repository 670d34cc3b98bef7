// Named colours, fonts, images and GIF frames.
#include <gif_lib.h>

#include <filesystem>
#include <fstream>

#include "graphics_test_fixture.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/image_source.hpp"

namespace platform::graphics {
namespace {

using testing::GraphicsTest;

// GraphicsTest resets the settings and the drawing layer before and after each test, so a test
// that points the resources elsewhere leaves nothing behind for the next one.
class ResourcesTest : public GraphicsTest {};

TEST_F(ResourcesTest, CatalogueHasTheScreensColoursInLightAndDark) {
    for (const char* name : {"darkLabel",
                             "darkLabel2",
                             "darkLabelSecondary",
                             "lightLabel",
                             "lightLabel2",
                             "lightLabelSecondary",
                             "themedLabel",
                             "labelDisabled",
                             "navTint",
                             "navTint2",
                             "navBarTint",
                             "popoverNavTint",
                             "popoverNavBarTint",
                             "tabTint",
                             "toastBackground",
                             "toastErrorBackground",
                             "toastMessage",
                             "whiteOrBlack",
                             "tableBackground",
                             "tableHead",
                             "tableHeadTint",
                             "tableHeadLine",
                             "controlsTint",
                             "segmentBackgroundOnBar",
                             "eventCellBackground",
                             "highlight",
                             "highlightText",
                             "seaLateralBadge",
                             "unrevLateralBadge",
                             "WidgetBackground",
                             "AccentColor"}) {
        // Each name the screens use must be in the catalogue.
        auto color = Color::named(name);
        ASSERT_TRUE(color.has_value()) << name;
        // A catalogue colour reports its own name both as name() and as description().
        EXPECT_EQ(color->name(), name);
        EXPECT_EQ(color->description(), name);
    }
    auto whiteOrBlack = Color::named("whiteOrBlack");
    // whiteOrBlack shows that the light and dark values are stored apart: white in light and black
    // in dark, both as RGBA hex.
    EXPECT_EQ(whiteOrBlack->hexString(UserInterfaceStyle::light), "#FFFFFFFF");
    EXPECT_EQ(whiteOrBlack->hexString(UserInterfaceStyle::dark), "#000000FF");
    // An unknown name gives no colour rather than a default one.
    EXPECT_FALSE(Color::named("noSuchColour").has_value());
}

TEST_F(ResourcesTest, ImagesTheScreensAskForAreAmongTheResources) {
    // Names as the screens pass them, with the size in points that their layouts expect.
    struct Case {
        const char* name;
        Size size;
    };
    const Size tab{28, 28}, bar{30, 30}, round{45, 45}, menu{24, 24}, marker{18, 18};
    for (const auto& [name, size] : std::initializer_list<Case>{
             {"list", tab},
             {"map", tab},
             {"tsunami", tab},
             {"settings", tab},
             {"camera-filled", tab},
             {"noun_920650_extras", tab},
             {"noun_1126479", {13, 21}},
             {"noun_1201299", {24, 24}},
             {"noun_1058861", bar},
             {"noun_share", bar},
             {"noun_642740", bar},
             {"noun_1429619", bar},
             {"noun_world", bar},
             {"italy_button", bar},
             {"greece_button", bar},
             {"mexico_button", bar},
             {"noun_957199-ipad", bar},
             {"noun_settings", bar},
             {"noun_info", bar},
             {"noun_Search_581237", {25, 25}},
             {"filter", {29, 25}},
             {"noun_direction_698613", round},
             {"noun-search-4923510", round},
             {"noun_Information_4157323", round},
             {"noun_Satellite_1529524", round},
             {"noun_Satellite_1529524_inverted", round},
             {"noun-layers-2518730", round},
             {"noun-layers-2518730-inverted", round},
             {"noun-people-71659", round},
             {"noun-people-71659-inverted", round},
             {"noun_memories_1267575", round},
             {"noun-people-71659-menuitem", menu},
             {"noun_tectonic_1732596", menu},
             {"earth", menu},
             {"noun-nuclear-plant-2975167", menu},
             {"noun_cancel_160944", menu},
             {"noun_Time_7383", menu},
             {"noun_City_198234", menu},
             {"noun_Flag_1053312", menu},
             {"noun_Data_1286533", menu},
             {"noun_coordinates_219243", menu},
             {"77-ekg", {22, 22}},
             {"seawaves", {22, 22}},
             {"766-arrow-right", {8, 13}},
             {"noun_648379", {8, 13}},
             {"download", {24, 24}},
             {"74-location", {10, 10}},
             {"74-location.png", {10, 10}},
             {"near-10x13green.png", {10, 13}},
             {"apns", {20, 20}},
             {"critical", {20, 20}},
             {"instagram18", {18, 18}},
             {"noun-volcano-1821534", marker},
             {"nuclear-sign", marker},
             {"noun-dam-51532", marker},
             {"riridodori-title", {140, 28}},
             {"riridodori-title-ios11", {140, 28}},
             {"pulldown-320.png", {320, 195}},
             {"pullup-320.png", {320, 195}},
             {"pulldown-375.png", {375, 195}},
             {"pullup-375.png", {375, 195}},
             {"pulldown-390.png", {390, 195}},
             {"pullup-390.png", {390, 195}},
             {"pulldown-414.png", {414, 195}},
             {"pullup-414.png", {414, 195}},
             {"pulldown-428.png", {428, 195}},
             {"pullup-428.png", {428, 195}},
         }) {
        // Names are looked up exactly as given, both without and with .png.
        const auto image = Image::named(name);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->size(), size) << name;
        // hasVariedPixels rejects a blank or single-colour file standing in for the icon.
        EXPECT_TRUE(testing::hasVariedPixels(*image)) << name;
    }
}

TEST_F(ResourcesTest, ColoursResolveAgainstTheCurrentStyleAndKeepSystemNames) {
    const Color label = *Color::named("darkLabel");
    // Starts from the current traits so that only the style changes.
    TraitCollection dark = TraitCollection::current();
    dark.userInterfaceStyle = UserInterfaceStyle::dark;
    TraitCollection::setCurrent(dark);
    // resolved() reads the style that was just made current, so it gives the dark value.
    EXPECT_EQ(label.resolved(), label.darkValue());
    // The label must differ between the two styles, or the check above would pass whichever value
    // was chosen.
    EXPECT_NE(label.darkValue(), label.lightValue());
    EXPECT_EQ(Color::systemPurple().description(), "systemPurple");
    // A colour without a name describes itself as RGBA hex: 211 is D3, with zero green and blue
    // and full alpha.
    EXPECT_EQ(Color(211 / 255.0, 0, 0).description(), "#D30000FF");
    // Changing the alpha gives a new colour, which carries no name.
    EXPECT_FALSE(Color::red().withAlphaComponent(0.5).name().has_value());
    // Five hex digits are refused.
    EXPECT_EQ(Color::parseHex("#12345"), std::nullopt);
    // Six digits are read as opaque, so 10, 20 and 30 hex become 16, 32 and 48 over 255.
    EXPECT_EQ(Color::parseHex("#102030"), (Rgba{16 / 255.0, 32 / 255.0, 48 / 255.0, 1}));
}

TEST_F(ResourcesTest, MalformedCatalogueEntriesAreSkipped) {
    const auto dir = std::filesystem::temp_directory_path() / "riri-ui-colours";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "colors.json")
        << R"({"good": {"light": "#FF0000FF"}, "bad": {"light": "red"}, "worse": 3})";
    // Points the catalogue at the scratch folder; the fixture's TearDown points it back to the
    // repository's resources.
    ResourceLocator::setResourcesDirectory(dir);
    // reload returns false once an entry has been skipped, yet it keeps the valid ones.
    EXPECT_FALSE(ColorCatalog::shared().reload());
    // With no dark value given, the dark value equals the light one.
    EXPECT_EQ(Color::named("good")->darkValue(), (Rgba{1, 0, 0, 1}));
    EXPECT_FALSE(Color::named("bad"));
    EXPECT_FALSE(Color::named("worse"));
    std::filesystem::remove_all(dir);
}

TEST_F(ResourcesTest, FontsByNameMapOntoInstalledFamilies) {
    // Face names are mapped onto installed families: the bold Helvetica Neue face becomes
    // Liberation Sans at bold weight, while its description keeps the asked name and size.
    auto bold = Font::named("HelveticaNeue-Bold", 14);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName(), "Liberation Sans");
    EXPECT_EQ(bold->weight(), FontWeight::bold);
    EXPECT_EQ(bold->description(), "HelveticaNeue-Bold 14");
    EXPECT_EQ(Font::named("Courier", 14)->familyName(), "Liberation Mono");
    // A face with no mapping gives nothing rather than a fallback family.
    EXPECT_FALSE(Font::named("NoSuchFace", 12));
    const Font system = Font::systemFont(18, FontWeight::medium);
    EXPECT_TRUE(system.isSystemFont());
    EXPECT_EQ(system.description(), "system 18 medium");
    // The system font's line height must exceed its 18-point size yet stay under 30.
    EXPECT_GT(system.lineHeight(), 18);
    EXPECT_LT(system.lineHeight(), 30);
}

TEST_F(ResourcesTest, FlagsAreFoundByLowerCaseCountryCodeAndMissingImagesAreNone) {
    auto italy = Image::named("it");
    ASSERT_TRUE(italy);
    // A country code finds its flag at 16 × 11 points, and the image keeps the code as its name.
    EXPECT_EQ(italy->size(), (Size{16, 11}));
    EXPECT_EQ(italy->name(), "it");
    // The code with .png finds the same flag.
    EXPECT_TRUE(Image::named("it.png"));
    EXPECT_FALSE(Image::named("zz"));
    // A name that climbs out of the folder is refused, and so is the empty name.
    EXPECT_FALSE(Image::named("../it"));
    EXPECT_FALSE(Image::named(""));
}

TEST_F(ResourcesTest, ResourceImagesPickTheirScale) {
    const auto dir = std::filesystem::temp_directory_path() / "riri-ui-images";
    std::filesystem::create_directories(dir / "images");
    // Renders a red 10 × 10 point square at scale 2 and saves it under the @2x suffix.
    auto icon = ImageContext::render({10, 10}, false, 2, [](GraphicsContext& c) {
        c.setFillColor(Color::red());
        c.fillRect(Rect(0, 0, 10, 10));
    });
    ASSERT_TRUE(icon && icon->writePNG(dir / "images" / "icon@2x.png"));
    ResourceLocator::setResourcesDirectory(dir);
    // Asked for by its bare name, the @2x file is found and loaded at scale 2, while its size
    // stays 10 × 10 points.
    auto loaded = Image::named("icon");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_EQ(loaded->size(), (Size{10, 10}));
    std::filesystem::remove_all(dir);
}

TEST_F(ResourcesTest, BytesThatAreNoImageGiveNone) {
    EXPECT_FALSE(Image::fromData(std::string_view("")));
    // A PNG signature followed by garbage must give none.
    EXPECT_FALSE(Image::fromData(std::string_view("\x89PNG\r\n\x1a\n broken")));
    // A GIF header with nothing after it is not an image.
    EXPECT_FALSE(ImageSource::create(std::string_view("GIF89a")));
    EXPECT_FALSE(ImageSource::create(std::string_view("hello")));
}

// A GIF of 2x2 frames over a four-colour map, each frame one colour index, with its delay
// in hundredths of a second (index 3 is transparent).
std::vector<std::uint8_t> makeGif(const std::vector<std::pair<int, int>>& frames) {
    std::vector<std::uint8_t> bytes;
    // giflib's output callback, which appends each block to the vector passed as user data.
    auto write = [](GifFileType* gif, const GifByteType* data, int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        out->insert(out->end(), data, data + length);
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Writes the file as GIF89a, the version that graphics control extensions belong to.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
    for (const auto& [index, delay] : frames) {
        // Each frame gets its own control block, holding its delay, index 3 as the transparent
        // colour and unspecified disposal.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = delay;
        gcb.TransparentColor = 3;
        GifByteType extension[4];
        // Packs the block into the four bytes of a graphics control extension, written just before
        // the frame it governs.
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        // One line of the frame's index, written twice, fills the 2 × 2 frame.
        GifPixelType line[2] = {static_cast<GifPixelType>(index), static_cast<GifPixelType>(index)};
        EGifPutLine(gif, line, 2);
        EGifPutLine(gif, line, 2);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

TEST_F(ResourcesTest, GifFramesCarryTheirDelaysAndComposeOverEarlierFrames) {
    // The frames are red with 7 hundredths, green with 50, and fully transparent with no delay.
    const auto bytes = makeGif({{0, 7}, {1, 50}, {3, 0}});
    auto source = ImageSource::create(bytes);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), "gif");
    ASSERT_EQ(source->count(), 3u);
    // 7 hundredths of a second reads as 0.07 s.
    EXPECT_DOUBLE_EQ(*source->propertiesAt(0)->gif->unclampedDelayTime, 0.07);
    EXPECT_DOUBLE_EQ(*source->propertiesAt(1)->gif->delayTime, 0.5);
    // No delay in the file: the player's delay is 0.1 s, the written one stays 0.
    EXPECT_DOUBLE_EQ(*source->propertiesAt(2)->gif->unclampedDelayTime, 0.0);
    EXPECT_DOUBLE_EQ(*source->propertiesAt(2)->gif->delayTime, 0.1);
    // The transparent third frame shows the second one through.
    const auto pixel = Bitmap::fromImage(*source->imageAt(2)).pixel(1, 1);
    EXPECT_EQ(pixel, (Bitmap::Pixel{0, 255, 0, 255}));
    // The first frame is red, index 0, with nothing beneath it.
    EXPECT_EQ(Bitmap::fromImage(*source->imageAt(0)).pixel(0, 0), (Bitmap::Pixel{255, 0, 0, 255}));
    // As a still image, a GIF is its first frame.
    EXPECT_EQ(Image::fromData(std::span<const std::uint8_t>(bytes))->size(), (Size{2, 2}));
    // An index past the last of the three frames gives none.
    EXPECT_FALSE(source->imageAt(3));
}

TEST_F(ResourcesTest, AnimatedImageWithoutFramesIsEmptyButKeepsItsDuration) {
    // An animation with no frames but with a duration of 0.5 s.
    const Image empty = Image::animated({}, 0.5);
    EXPECT_TRUE(empty.isAnimated());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), (Size{0, 0}));
    EXPECT_DOUBLE_EQ(empty.duration(), 0.5);
}

TEST_F(ResourcesTest, GradientsMasksAndBitmapsDrawWhereExpected) {
    // A vertical gradient: white at the top row, grey at the bottom row.
    auto gradient = ImageContext::render({4, 100}, false, 1, [](GraphicsContext& c) {
        c.saveGState();
        c.clipToRect(Rect(0, 0, 4, 100));
        c.drawLinearGradient(Gradient::evenly({Color::white(), Color::white(230 / 255.0)}), {2, 0},
                             {2, 100});
        c.restoreGState();
    });
    ASSERT_TRUE(gradient);
    const Bitmap g = Bitmap::fromImage(*gradient);
    // The top row must be white to within 2 of 255.
    EXPECT_GE(g.pixel(0, 0)[0], 253);
    // The bottom row must be within 2 of the end stop at 230.
    EXPECT_NEAR(g.pixel(0, 99)[0], 230, 2);

    // A mask opaque in its top half tints only the top half, upright.
    auto mask = ImageContext::render({4, 4}, false, 1, [](GraphicsContext& c) {
        c.setFillColor(Color::black());
        c.fillRect(Rect(0, 0, 4, 2));
    });
    auto tinted = ImageContext::render({4, 4}, false, 1, [&](GraphicsContext& c) {
        c.drawImageTinted(*mask, Rect(0, 0, 4, 4), Color::blue());
    });
    const Bitmap t = Bitmap::fromImage(*tinted);
    // Column 1 of the top row lies in the opaque half and takes the blue tint; row 3 must be
    // clear, which shows the mask was not drawn upside down.
    EXPECT_EQ(t.pixel(1, 0), (Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(t.pixel(1, 3)[3], 0);

    // Bitmaps round-trip through images; out-of-range pixels are refused.
    Bitmap b(2, 1);
    b.setPixel(1, 0, {10, 20, 30, 255});
    EXPECT_EQ(Bitmap::fromImage(*b.toImage()).pixel(1, 0), (Bitmap::Pixel{10, 20, 30, 255}));
    // Column 2 of a bitmap 2 pixels wide is out of range.
    EXPECT_THROW(b.pixel(2, 0), std::out_of_range);
    // A bitmap, or a rendering, with a zero side gives no image.
    EXPECT_FALSE(Bitmap(0, 5).toImage());
    EXPECT_FALSE(ImageContext::render({0, 10}, false, 1, [](GraphicsContext&) {}));
}

}  // namespace
}  // namespace platform::graphics
