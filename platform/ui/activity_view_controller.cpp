#include "platform/ui/activity_view_controller.hpp"

#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"

namespace platform::ui {

ActivityViewController::ActivityViewController(std::vector<Item> items)
    : items_(std::move(items)) {}

void ActivityViewController::loadView() {
    auto root = std::make_shared<View>(graphics::Rect(0, 0, 390, 400));
    root->setBackgroundColor(graphics::Color::secondarySystemBackground());
    double y = 16;
    for (const auto& item : items_) {
        if (const auto* image = std::get_if<graphics::Image>(&item)) {
            auto view = std::make_shared<ImageView>(graphics::Rect(16, y, 120, 80));
            view->setImage(*image);
            view->setContentMode(ContentMode::scaleAspectFit);
            root->addSubview(view);
            y += 88;
            continue;
        }
        auto label = std::make_shared<Label>(graphics::Rect(16, y, 358, 44));
        label->setNumberOfLines(2);
        if (const auto* text = std::get_if<std::string>(&item)) {
            label->setText(*text);
        } else {
            label->setText(std::get<core::URL>(item).absoluteString());
        }
        root->addSubview(label);
        y += 52;
    }
    setView(root);
}

void ActivityViewController::userComplete(const std::optional<std::string>& activityType) {
    auto handler = completionWithItemsHandler;
    dismiss(true, [handler, activityType] {
        if (handler) {
            handler(activityType, activityType.has_value());
        }
    });
}

}  // namespace platform::ui
