/*
 * Holds one view's properties as a JSON object that keeps keys in the order they were first added,
 * behind a private implementation so callers never see the JSON library. Each set overload writes
 * one key and replaces whatever was stored under it. Rects and sizes become number arrays, and
 * colours and fonts become their description strings. Nested descriptions are moved in, and append
 * gathers them into an array. toJson serialises the whole object.
 */
#include "platform/ui/view_description.hpp"

#include <nlohmann/json.hpp>

namespace platform::ui {

struct ViewDescription::Impl {
    nlohmann::ordered_json json;
};

ViewDescription::ViewDescription() : impl_(std::make_unique<Impl>()) {
    // A default JSON value is null, so an empty description would dump as "null". Starting from an
    // object makes it dump as "{}".
    impl_->json = nlohmann::ordered_json::object();
}
ViewDescription::~ViewDescription() = default;
// Moving leaves the source with a null impl_, so a moved-from description may only be destroyed or
// assigned to.
ViewDescription::ViewDescription(ViewDescription&&) noexcept = default;
ViewDescription& ViewDescription::operator=(ViewDescription&&) noexcept = default;

void ViewDescription::set(std::string_view key, std::string_view value) {
    impl_->json[std::string(key)] = std::string(value);
}
void ViewDescription::set(std::string_view key, double value) {
    impl_->json[std::string(key)] = value;
}
void ViewDescription::set(std::string_view key, int value) {
    impl_->json[std::string(key)] = value;
}
void ViewDescription::set(std::string_view key, bool value) {
    impl_->json[std::string(key)] = value;
}
void ViewDescription::set(std::string_view key, const graphics::Rect& value) {
    // Stored as [x, y, width, height]; for example, Rect(10, 20, 100, 50) gives [10,20,100,50].
    impl_->json[std::string(key)] = {value.x(), value.y(), value.width(), value.height()};
}
void ViewDescription::set(std::string_view key, const graphics::Size& value) {
    impl_->json[std::string(key)] = {value.width, value.height};
}
void ViewDescription::set(std::string_view key, const graphics::Color& value) {
    impl_->json[std::string(key)] = value.description();
}
void ViewDescription::set(std::string_view key, const graphics::Font& value) {
    impl_->json[std::string(key)] = value.description();
}
void ViewDescription::set(std::string_view key, const std::vector<std::string>& values) {
    impl_->json[std::string(key)] = values;
}
void ViewDescription::set(std::string_view key, ViewDescription&& nested) {
    // Takes the nested JSON without copying it, so `nested` must not be used for its contents
    // afterwards.
    impl_->json[std::string(key)] = std::move(nested.impl_->json);
}
void ViewDescription::append(std::string_view key, ViewDescription&& nested) {
    // operator[] creates a null entry for a new key. Any value under the key that is not an array,
    // including one written by set, is replaced by an empty array before the push.
    auto& array = impl_->json[std::string(key)];
    if (!array.is_array()) {
        array = nlohmann::ordered_json::array();
    }
    array.push_back(std::move(nested.impl_->json));
}
bool ViewDescription::contains(std::string_view key) const {
    return impl_->json.contains(std::string(key));
}
std::string ViewDescription::toJson(int indent) const {
    // A negative indent gives single-line JSON; keys come out in first-insertion order.
    return impl_->json.dump(indent);
}

}  // namespace platform::ui
