#include "platform/core/http_headers.hpp"

#include <algorithm>

#include "platform/core/ascii_text.hpp"

namespace platform::core {

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) {
        add(name, value);
    }
}

bool HTTPHeaders::namesEqual(std::string_view a, std::string_view b) {
    return equalsIgnoringAsciiCase(a, b);
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& field : fields_) {
        if (namesEqual(field.first, name)) {
            return field.second;
        }
    }
    return std::nullopt;
}

void HTTPHeaders::set(std::string_view name, std::string value) {
    remove(name);
    fields_.emplace_back(std::string(name), std::move(value));
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
    for (auto& field : fields_) {
        if (namesEqual(field.first, name)) {
            field.second.append(", ");
            field.second.append(value);
            return;
        }
    }
    fields_.emplace_back(std::string(name), std::string(value));
}

void HTTPHeaders::remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& field) { return namesEqual(field.first, name); });
}

}  // namespace platform::core
