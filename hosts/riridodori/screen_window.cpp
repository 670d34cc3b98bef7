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

    bool pump(platform::ui::PointerInput& pointer) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    return false;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        pointer_ = at(event.button.x, event.button.y);
                        pointer.press(pointer_);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    pointer_ = at(event.motion.x, event.motion.y);
                    if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
                        pointer.move(pointer_);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        pointer_ = at(event.button.x, event.button.y);
                        pointer.release(pointer_);
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // SDL counts notches away from the user as positive, unless flipped.
                    const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                    pointer.wheel(pointer_, {flip * static_cast<double>(event.wheel.preciseX),
                                             -flip * static_cast<double>(event.wheel.preciseY)});
                    break;
                }
                default:
                    break;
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
        pushButton(SDL_MOUSEBUTTONDOWN, point);
        pushButton(SDL_MOUSEBUTTONUP, point);
    }

    void drag(platform::graphics::Point from, platform::graphics::Point to) override {
        pushButton(SDL_MOUSEBUTTONDOWN, from);
        pushMotion(to, SDL_BUTTON_LMASK);
        pushButton(SDL_MOUSEBUTTONUP, to);
    }

    void wheel(platform::graphics::Point point, double notches) override {
        pushMotion(point, 0);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.y = static_cast<Sint32>(-notches);
        event.wheel.preciseY = static_cast<float>(-notches);
        SDL_PushEvent(&event);
    }

    void idle() override { SDL_WaitEventTimeout(nullptr, 15); }

  private:
    static platform::graphics::Point at(Sint32 x, Sint32 y) {
        return {static_cast<double>(x), static_cast<double>(y)};
    }

    static void pushButton(Uint32 type, platform::graphics::Point point) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(point.x);
        event.button.y = static_cast<Sint32>(point.y);
        SDL_PushEvent(&event);
    }

    static void pushMotion(platform::graphics::Point point, Uint32 buttons) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.state = buttons;
        event.motion.x = static_cast<Sint32>(point.x);
        event.motion.y = static_cast<Sint32>(point.y);
        SDL_PushEvent(&event);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    platform::graphics::Point pointer_;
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
