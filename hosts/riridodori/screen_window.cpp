#include "hosts/riridodori/screen_window.hpp"

#include <functional>

#ifdef RIRI_HAVE_SDL2
#include <SDL.h>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"
#endif

namespace riri::host {

#ifdef RIRI_HAVE_SDL2
namespace {

class SdlWindow final : public ScreenWindow {
  public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    ~SdlWindow() override {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    bool pump(const std::function<void(platform::graphics::Point)>& tap) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                return false;
            }
            if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
                tap({static_cast<double>(event.button.x), static_cast<double>(event.button.y)});
            }
        }
        return true;
    }

    void present() override {
        auto root = platform::ui::Application::shared().window();
        if (!root) {
            return;
        }
        auto image = platform::ui::Renderer::render(*root, 1.0);
        if (!image) {
            return;
        }
        const auto bitmap = platform::graphics::Bitmap::fromImage(*image);
        if (bitmap.empty()) {
            return;
        }
        if (texture_ == nullptr) {
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  bitmap.width(), bitmap.height());
        }
        SDL_UpdateTexture(texture_, nullptr, bitmap.data().data(), bitmap.width() * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void click(platform::graphics::Point point) override {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(point.x);
        event.button.y = static_cast<Sint32>(point.y);
        SDL_PushEvent(&event);
    }

    void idle() override { SDL_WaitEventTimeout(nullptr, 15); }

  private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::open(platform::graphics::Size size) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow("Riridodori", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         static_cast<int>(size.width), static_cast<int>(size.height), 0);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window, renderer);
}
#else
std::unique_ptr<ScreenWindow> ScreenWindow::open(platform::graphics::Size) {
    return nullptr;
}
#endif

}  // namespace riri::host
