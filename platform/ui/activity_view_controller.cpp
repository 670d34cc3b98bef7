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
        } else if (const auto* url = std::get_if<core::URL>(&item)) {
            label->setText(url->absoluteString());
        } else if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item);
                   source && *source) {
            // A source shows what kind of item it makes.
            const auto placeholder = (*source)->placeholderItem(*this);
            if (const auto* shown = std::get_if<std::string>(&placeholder)) {
                label->setText(*shown);
            } else if (const auto* address = std::get_if<core::URL>(&placeholder)) {
                label->setText(address->absoluteString());
            }
        }
        root->addSubview(label);
        y += 52;
    }
    setView(root);
}

ActivityPerformed ActivityViewController::itemsFor(const std::string& activityType) {
    ActivityPerformed performed{activityType, {}, {}};
    for (const auto& item : items_) {
        if (const auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (!*source) {
                continue;
            }
            if (auto made = (*source)->itemForActivityType(*this, activityType)) {
                performed.items.push_back(std::move(*made));
            }
            if (performed.subject.empty()) {
                performed.subject = (*source)->subjectForActivityType(*this, activityType);
            }
        } else if (const auto* text = std::get_if<std::string>(&item)) {
            performed.items.emplace_back(*text);
        } else if (const auto* url = std::get_if<core::URL>(&item)) {
            performed.items.emplace_back(*url);
        } else if (const auto* image = std::get_if<graphics::Image>(&item)) {
            performed.items.emplace_back(*image);
        }
    }
    return performed;
}

void ActivityViewController::userComplete(const std::optional<std::string>& activityType) {
    if (activityType) {
        performed_ = itemsFor(*activityType);
    }
    finish(activityType, activityType.has_value());
}

void ActivityViewController::userFail(const std::string& activityType, core::Error error) {
    performed_ = itemsFor(activityType);
    error_ = std::move(error);
    finish(activityType, false);
}

void ActivityViewController::finish(const std::optional<std::string>& activityType,
                                    bool completed) {
    auto handler = completionWithItemsHandler;
    dismiss(true, [handler, activityType, completed] {
        if (handler) {
            handler(activityType, completed);
        }
    });
}

}  // namespace platform::ui
