/*
 * Fields sit in a vector in the order first added, and positions_ maps each lower-case name to its
 * field's index. add merges a known name into its field, set replaces the field with a fresh one
 * at the end, and remove shifts the later indexes down, so every index in positions_ stays valid.
 */
#include "platform/core/http_headers.hpp"

#include "platform/core/ascii_text.hpp"

namespace platform::core {

// Goes through add, so names repeated in any case merge: {"Accept", "a"}, {"accept", "b"} gives
// one field "Accept" with "a, b".
HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) {
        add(name, value);
    }
}

bool HTTPHeaders::namesEqual(std::string_view a, std::string_view b) {
    return equalsIgnoringAsciiCase(a, b);
}

const HTTPHeaders::Field* HTTPHeaders::find(std::string_view name) const {
    const auto position = positions_.find(asciiLowercased(name));
    return position == positions_.end() ? nullptr : &fields_[position->second];
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    if (const Field* field = find(name)) {
        return field->second;
    }
    return std::nullopt;
}

void HTTPHeaders::set(std::string_view name, std::string value) {
    // Removing first makes fields_.size() the new field's index and moves the name to the end of
    // the order.
    remove(name);
    positions_.emplace(asciiLowercased(name), fields_.size());
    fields_.emplace_back(std::string(name), std::move(value));
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
    const auto [position, added] = positions_.try_emplace(asciiLowercased(name), fields_.size());
    if (added) {
        fields_.emplace_back(std::string(name), std::string(value));
        return;
    }
    std::string& combined = fields_[position->second].second;
    combined.append(", ");
    combined.append(value);
}

void HTTPHeaders::remove(std::string_view name) {
    const auto position = positions_.find(asciiLowercased(name));
    if (position == positions_.end()) {
        return;
    }
    const std::size_t removed = position->second;
    positions_.erase(position);
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(removed));
    // The fields after it moved down by one.
    for (auto& [key, index] : positions_) {
        if (index > removed) {
            --index;
        }
    }
}

}  // namespace platform::core
