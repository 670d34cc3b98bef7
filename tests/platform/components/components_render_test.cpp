// Every component kind renders to a PNG of its size that is not blank.
#include <functional>
#include <memory>

#include "components_fixture.hpp"
#include "platform/components/animated_image_view.hpp"
#include "platform/components/permission_dialog.hpp"
#include "platform/components/web_view.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/support/gif_builder.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::components {
namespace {

using testing::ComponentsTest;

class ComponentsRenderTest : public ComponentsTest {};

TEST_F(ComponentsRenderTest, EveryKindRendersToAPngOfItsSize) {
    auto screen = showRoot();
    auto session = std::make_shared<riri::testing::ScriptedURLSession>();
    // Each case names its kind for failure messages and builds a fresh view to render.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>()> make;
    };
    // The cases run in order. The web view case captures the shared session and the fixture (for
    // runUntilIdle); the permission dialog captures the root shown above.
    const std::vector<Case> cases = {
        {"toast",
         [] {
             auto host = std::make_shared<ui::View>(graphics::Rect(0, 0, 300, 200));
             host->setBackgroundColor(graphics::Color::white());
             Toast::show(host, "A short message", 3.0, ToastPosition::center);
             return host;
         }},
        {"activity toast",
         [] {
             auto host = std::make_shared<ui::View>(graphics::Rect(0, 0, 200, 200));
             // The activity toast is added to its host, and the host, not the toast, is what gets
             // rendered.
             Toast::makeActivity(host);
             return host;
         }},
        {"banner",
         [] {
             auto banner = BannerView::make("Error", "Something failed", BannerStyle::error);
             banner->setFrame(graphics::Rect(0, 0, 390, BannerView::height));
             return banner;
         }},
        {"permission dialog",
         [screen] {
             auto dialog = PermissionDialogController::make(
                 {Permission::location, Permission::notifications});
             dialog->setHeaderText("Works best with some permission");
             dialog->setFooterText("You can change them in Settings.");
             // The dialog is presented over the shown root and its own view is returned, so the
             // size checked is the dialog's.
             dialog->presentOver(screen);
             return dialog->view();
         }},
        {"web view",
         [session, this] {
             // The scripted session answers the page load with this reply. Draining it and running
             // the main queue until idle delivers the page before it is rendered.
             session->enqueue(riri::testing::ScriptedReply::http(
                 200, "<title>Help</title><p>Some text of the page.</p>"));
             auto view = std::make_shared<WebView>(graphics::Rect(0, 0, 320, 240),
                                                   WebViewConfiguration{session});
             view->load(core::URLRequest(*core::URL::fromString("https://orvandi.example/")));
             session->drain();
             runUntilIdle();
             return view;
         }},
        {"animated image",
         [] {
             using FrameColour = riri::testing::GifFrameSpec::Colour;
             auto view = std::make_shared<AnimatedImageView>(graphics::Rect(0, 0, 80, 60));
             view->setAnimatedImage(AnimatedImage::fromData(
                 riri::testing::makeGif({{FrameColour::red, 10}, {FrameColour::blue, 10}})));
             return view;
         }},
    };
    // Each view is rendered at scale 2, so the 300 by 200 toast host must decode to 600 by 400
    // pixels. Decoding the PNG back also proves the bytes form a valid image, and hasVariedPixels
    // rejects a single-colour picture.
    for (const auto& c : cases) {
        auto view = c.make();
        auto image = ui::Renderer::render(*view, 2);
        // ASSERT stops the loop at the first failing kind, so later kinds go unchecked in that
        // run.
        ASSERT_TRUE(image) << c.name;
        const auto png = image->pngData();
        auto decoded =
            graphics::Image::fromData(std::span<const std::uint8_t>(png.data(), png.size()));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->pixelWidth(), static_cast<int>(view->bounds().width() * 2)) << c.name;
        EXPECT_EQ(decoded->pixelHeight(), static_cast<int>(view->bounds().height() * 2)) << c.name;
        EXPECT_TRUE(testing::hasVariedPixels(*decoded)) << c.name;
    }
}

}  // namespace
}  // namespace platform::components
