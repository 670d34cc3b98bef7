#include "hosts/riridodori/screen_window.hpp"

#include <functional>

#ifdef RIRI_HAVE_SDL2
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "hosts/riridodori/frame_areas.hpp"
#include "platform/core/clock.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/clipboard.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"
#endif

namespace riri::host {

#ifdef RIRI_HAVE_SDL2
namespace {

namespace graphics = platform::graphics;

constexpr int kMinimumSide = 320;
constexpr double kMostPixelsPerSide = 16384;
/// How often a window without input looks for a quit that a signal brought.
constexpr double kQuitCheckSeconds = 0.25;

/// The window's picture: a Cairo bitmap, and SDL's view of the same pixels for the blit.
class Frame {
  public:
    Frame() = default;
    Frame(Frame&& other) noexcept
        : bitmap_(std::exchange(other.bitmap_, nullptr)),
          surface_(std::exchange(other.surface_, nullptr)) {}
    Frame& operator=(Frame&& other) noexcept {
        if (this != &other) {
            release();
            bitmap_ = std::exchange(other.bitmap_, nullptr);
            surface_ = std::exchange(other.surface_, nullptr);
        }
        return *this;
    }
    ~Frame() { release(); }

    bool fits(int width, int height) const {
        return bitmap_ != nullptr && this->width() == width && this->height() == height;
    }
    /// A new bitmap of the size (made transparent); false when none can be made.
    bool make(int width, int height) {
        release();
        bitmap_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(bitmap_) != CAIRO_STATUS_SUCCESS) {
            release();
            return false;
        }
        // Cairo's ARGB32 is a native-endian word per pixel, SDL's ARGB8888 too; its alpha
        // is premultiplied, so the picture is copied as it is, not blended.
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(bitmap_), width, height, 32,
            cairo_image_surface_get_stride(bitmap_), SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) {
            release();
            return false;
        }
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        return true;
    }
    cairo_surface_t* bitmap() const { return bitmap_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return bitmap_ != nullptr ? cairo_image_surface_get_width(bitmap_) : 0; }
    int height() const { return bitmap_ != nullptr ? cairo_image_surface_get_height(bitmap_) : 0; }

  private:
    void release() {
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
        }
        if (bitmap_ != nullptr) {
            cairo_surface_destroy(bitmap_);
            bitmap_ = nullptr;
        }
    }

    cairo_surface_t* bitmap_ = nullptr;
    SDL_Surface* surface_ = nullptr;
};

/// The desktop's clipboard, through SDL, for as long as the window is open.
class SdlClipboard final : public platform::ui::Clipboard {
  public:
    bool setText(const std::string& text) override {
        return SDL_SetClipboardText(text.c_str()) == 0;
    }
    std::optional<std::string> text() const override {
        if (SDL_HasClipboardText() != SDL_TRUE) {
            return std::nullopt;
        }
        char* held = SDL_GetClipboardText();
        if (held == nullptr) {
            return std::nullopt;
        }
        std::string copy(held);
        SDL_free(held);
        return copy;
    }
};

class SdlWindow final : public ScreenWindow {
  public:
    SdlWindow(SDL_Window* window, platform::graphics::Size size) : window_(window), shown_(size) {
        platform::ui::Clipboard::setShared(std::make_shared<SdlClipboard>());
    }
    ~SdlWindow() override {
        platform::ui::Clipboard::setShared(nullptr);
        frame_ = {};
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    Pumped pump(platform::ui::InputDispatcher& input) override {
        using platform::ui::TouchPhase;
        Pumped pumped;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            // Moving the mouse without a button and the wake-ups change nothing on show.
            const bool hover =
                event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_LMASK) == 0;
            pumped.changed = pumped.changed || (!hover && event.type != wakeEvent());
            switch (event.type) {
                case SDL_QUIT:
                    pumped.open = false;
                    return pumped;
                case SDL_MOUSEBUTTONDOWN:
                    pointer_ = at(event.button.x, event.button.y);
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        holding_ = true;
                        input.touch({TouchPhase::began, pointer_, timeOf(event)});
                    } else if (event.button.button == SDL_BUTTON_RIGHT) {
                        // There is no pressure on a mouse: a right click is the long press.
                        input.longPress(pointer_, now());
                    }
                    break;
                case SDL_MOUSEMOTION:
                    pointer_ = at(event.motion.x, event.motion.y);
                    if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
                        input.touch({TouchPhase::moved, pointer_, timeOf(event)});
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        holding_ = false;
                        pointer_ = at(event.button.x, event.button.y);
                        input.touch({TouchPhase::ended, pointer_, timeOf(event)});
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // SDL counts notches away from the user as positive, unless flipped.
                    const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                    input.wheel(pointer_, {flip * static_cast<double>(event.wheel.preciseX),
                                           -flip * static_cast<double>(event.wheel.preciseY)});
                    break;
                }
                case SDL_KEYDOWN:
                    if (auto turn = turnOf(event.key.keysym)) {
                        turnDevice(*turn);
                    } else if (auto key = keyOf(event.key.keysym.sym)) {
                        input.key(*key);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        resized({static_cast<double>(event.window.data1),
                                 static_cast<double>(event.window.data2)});
                    }
                    break;
                case SDL_TEXTINPUT:
                    input.text(event.text.text);
                    break;
                default:
                    break;
            }
        }
        // A finger held still may be becoming a long press.
        input.hold(now());
        return pumped;
    }

    void present(const std::optional<std::vector<graphics::Rect>>& areas) override {
        auto root = platform::ui::Application::shared().window();
        if (!root) {
            return;
        }
        fitWindowTo(root->bounds().size);
        root->layoutIfNeeded();
        // The window shows the picture at a point a pixel.
        const graphics::Size size = root->bounds().size;
        const double width = std::ceil(size.width);
        const double height = std::ceil(size.height);
        if (!(width >= 1 && height >= 1 && width <= kMostPixelsPerSide &&
              height <= kMostPixelsPerSide)) {
            return;
        }
        const bool whole =
            !areas || !frame_.fits(static_cast<int>(width), static_cast<int>(height));
        if (!frame_.fits(static_cast<int>(width), static_cast<int>(height)) &&
            !frame_.make(static_cast<int>(width), static_cast<int>(height))) {
            return;
        }
        const graphics::Rect bounds{0, 0, width, height};
        const std::vector<graphics::Rect> parts =
            whole ? std::vector{bounds} : frameAreas(*areas, bounds);
        for (const graphics::Rect& part : parts) {
            platform::ui::Renderer::redraw(*root, frame_.bitmap(), 1.0, part);
        }
        cairo_surface_flush(frame_.bitmap());
        show(parts, whole);
    }

    void waitForInput(std::optional<double> seconds) override {
        if (seconds && *seconds <= 0) {
            return;
        }
        if (!hasInput_) {
            // SDL waits on these drivers by polling every millisecond; with no input to
            // come, only the waker and the time end the wait. The quit that a signal (a
            // SIGTERM) puts in SDL's queue is read by the next pump only, so the wait ends
            // now and then for it.
            std::unique_lock lock(wake_->mutex);
            auto woken = [this] { return std::exchange(wake_->woken, false); };
            const double most = std::min(seconds.value_or(kQuitCheckSeconds), kQuitCheckSeconds);
            wake_->condition.wait_for(lock, std::chrono::duration<double>(most), woken);
        } else if (!seconds) {
            SDL_WaitEvent(nullptr);
        } else {
            // Rounded up: waking a little early would only spin until the time comes.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(*seconds * 1000)));
        }
    }

    std::function<void()> waker() const override {
        return [type = wakeEvent(), wake = wake_] {
            {
                std::lock_guard lock(wake->mutex);
                wake->woken = true;
            }
            wake->condition.notify_all();
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event);  // refused harmlessly once SDL has shut down
        };
    }

    double refreshRate() const override {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
            mode.refresh_rate > 0) {
            return mode.refresh_rate;
        }
        return 60;
    }

    bool isHolding() const override { return holding_; }

  private:
    /// The application's window turned with the device: the desktop window follows at the
    /// next frame.
    static void turnDevice(platform::ui::DeviceTurn turn) {
        if (auto root = platform::ui::Application::shared().window()) {
            root->turnDevice(turn);
        }
    }

    /// The person resized the desktop window: the application lays out for its size.
    void resized(platform::graphics::Size size) {
        if (size == shown_) {
            return;
        }
        shown_ = size;
        if (auto root = platform::ui::Application::shared().window()) {
            root->resize(size);
        }
    }

    /// The desktop window takes the application window's size when that changed (the
    /// device turned). A desktop that gives another size resizes the application in turn.
    void fitWindowTo(platform::graphics::Size size) {
        if (size == shown_) {
            return;
        }
        shown_ = size;
        SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.width)),
                          static_cast<int>(std::lround(size.height)));
    }

    /// Ctrl+Left and Ctrl+Right turn the device a quarter, as a hand would.
    static std::optional<platform::ui::DeviceTurn> turnOf(const SDL_Keysym& key) {
        if ((key.mod & KMOD_CTRL) == 0) {
            return std::nullopt;
        }
        if (key.sym == SDLK_LEFT) {
            return platform::ui::DeviceTurn::left;
        }
        if (key.sym == SDLK_RIGHT) {
            return platform::ui::DeviceTurn::right;
        }
        return std::nullopt;
    }

    /// The event type that only wakes the loop.
    static Uint32 wakeEvent() {
        static const Uint32 type = SDL_RegisterEvents(1);
        return type;
    }

    platform::graphics::Point at(Sint32 x, Sint32 y) const {
        return {static_cast<double>(x - offsetX_), static_cast<double>(y - offsetY_)};
    }

    static double now() { return platform::core::now().secondsSince1970; }

    /// When the event happened, on the application's clock: the events of a frame are read
    /// together, and a drag's speed needs the moves' own times.
    static double timeOf(const SDL_Event& event) {
        const Uint32 ago = SDL_GetTicks() - event.common.timestamp;  // wraps as the ticks do
        return now() - static_cast<double>(ago) / 1000;
    }

    static std::optional<platform::ui::Key> keyOf(SDL_Keycode code) {
        using platform::ui::Key;
        switch (code) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                return Key::returnKey;
            case SDLK_ESCAPE:
                return Key::escape;
            case SDLK_BACKSPACE:
                return Key::backspace;
            case SDLK_TAB:
                return Key::tab;
            case SDLK_UP:
                return Key::up;
            case SDLK_DOWN:
                return Key::down;
            case SDLK_LEFT:
                return Key::left;
            case SDLK_RIGHT:
                return Key::right;
            case SDLK_PAGEUP:
                return Key::pageUp;
            case SDLK_PAGEDOWN:
                return Key::pageDown;
            default:
                return std::nullopt;
        }
    }

    /// Hands the parts of the frame to the display: only they travel to the X server. A
    /// window of another size than the picture shows it centred, with black around it.
    void show(const std::vector<graphics::Rect>& parts, bool whole) {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr) {
            return;
        }
        // A new or resized surface holds nothing yet: all of it is shown.
        if (target != shownSurface_ || target->w != shownWidth_ || target->h != shownHeight_) {
            whole = true;
            shownSurface_ = target;
            shownWidth_ = target->w;
            shownHeight_ = target->h;
        }
        const int width = frame_.width();
        const int height = frame_.height();
        offsetX_ = (target->w - width) / 2;
        offsetY_ = (target->h - height) / 2;
        std::vector<SDL_Rect> shown;
        if (whole) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            SDL_Rect all{0, 0, width, height};
            SDL_Rect at{offsetX_, offsetY_, width, height};
            SDL_BlitSurface(frame_.surface(), &all, target, &at);
            shown.push_back({0, 0, target->w, target->h});
        } else {
            for (const graphics::Rect& part : parts) {
                SDL_Rect from{static_cast<int>(part.x()), static_cast<int>(part.y()),
                              static_cast<int>(part.width()), static_cast<int>(part.height())};
                SDL_Rect at{from.x + offsetX_, from.y + offsetY_, from.w, from.h};
                SDL_BlitSurface(frame_.surface(), &from, target, &at);  // cuts `at` to fit
                if (at.w > 0 && at.h > 0) {
                    shown.push_back(at);
                }
            }
        }
        if (!shown.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
        }
    }

    SDL_Window* window_;
    /// The last frame, kept so that a frame draws only what changed.
    Frame frame_;
    /// The window surface last shown into, and its size.
    SDL_Surface* shownSurface_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    /// Where the picture's origin sits in the window.
    int offsetX_ = 0;
    int offsetY_ = 0;
    /// The application window's size that the desktop window was last given or gave.
    platform::graphics::Size shown_;
    platform::graphics::Point pointer_;
    bool holding_ = false;
    /// The offscreen and dummy drivers bring no input and cannot wait for it.
    bool hasInput_ = [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver != nullptr ? driver : "";
        return name != "offscreen" && name != "dummy";
    }();
    struct Wake {
        std::mutex mutex;
        std::condition_variable condition;
        bool woken = false;
    };
    std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
};

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::open(platform::graphics::Size size) {
    // The display's own framebuffer (shared memory on X11) takes the changed parts alone;
    // one through a renderer would upload and draw the whole window on every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Riridodori", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, static_cast<int>(size.width),
                                          static_cast<int>(size.height), SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        SDL_Quit();
        return nullptr;
    }
    // Smaller, the screens would have no room for their bars.
    SDL_SetWindowMinimumSize(window, kMinimumSide, kMinimumSide);
    // Typed text arrives as text input events, in UTF-8.
    SDL_StartTextInput();
    return std::make_unique<SdlWindow>(window, size);
}
#else
std::unique_ptr<ScreenWindow> ScreenWindow::open(platform::graphics::Size) {
    return nullptr;
}
#endif

}  // namespace riri::host
