#include "app/detail_screens.hpp"

#include <mutex>

#include "platform/ui/label.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

struct Factories {
    std::mutex mutex;
    DetailScreens::EventFactory event;
    DetailScreens::TsunamiFactory tsunami;
};

Factories& factories() {
    static Factories instance;
    return instance;
}

}  // namespace

std::shared_ptr<ui::ViewController> DetailScreens::eventDetail(const EventDetailRequest& request) {
    EventFactory factory;
    {
        std::lock_guard lock(factories().mutex);
        factory = factories().event;
    }
    if (factory) {
        return factory(request);
    }
    auto screen = std::make_shared<PlaceholderDetailController>();
    screen->request = request;
    return screen;
}

std::shared_ptr<ui::ViewController> DetailScreens::tsunamiDetail(
    std::shared_ptr<const TsunamiStatement> statement) {
    TsunamiFactory factory;
    {
        std::lock_guard lock(factories().mutex);
        factory = factories().tsunami;
    }
    if (factory) {
        return factory(std::move(statement));
    }
    auto screen = std::make_shared<PlaceholderDetailController>();
    screen->statement = std::move(statement);
    return screen;
}

void DetailScreens::setEventFactory(EventFactory factory) {
    std::lock_guard lock(factories().mutex);
    factories().event = std::move(factory);
}

void DetailScreens::setTsunamiFactory(TsunamiFactory factory) {
    std::lock_guard lock(factories().mutex);
    factories().tsunami = std::move(factory);
}

void DetailScreens::reset() {
    std::lock_guard lock(factories().mutex);
    factories().event = nullptr;
    factories().tsunami = nullptr;
}

void PlaceholderDetailController::viewDidLoad() {
    std::string text;
    if (request && request->event) {
        text = request->event->title();
    } else if (statement) {
        text = statement->title();
    }
    setTitle(text);
    auto label = std::make_shared<ui::Label>(platform::graphics::Rect(16, 100, 358, 40));
    label->setText(text);
    view()->addSubview(label);
}

}  // namespace riri
