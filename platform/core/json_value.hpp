#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

/// An immutable JSON value, owning (it keeps its parsed document alive) and cheap to copy.
/// Texts are views into the document, valid while any value of that document lives.
class JsonValue {
public:
    enum class Kind { null, boolean, integer, floating, text, array, object };

    /// A null value that belongs to no document.
    JsonValue();

    /// Parses UTF-8 JSON text; none when the bytes are not one well-formed JSON value.
    static std::optional<JsonValue> parse(std::string_view json);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isFloat() const { return kind() == Kind::floating; }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isText() const { return kind() == Kind::text; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    std::optional<bool> asBool() const;
    /// Integers only (a float is not an integer here); unsigned values above the 64-bit
    /// signed range are none.
    std::optional<std::int64_t> asInteger() const;
    /// Any number, integer or float, as a double.
    std::optional<double> asDouble() const;
    std::optional<std::string_view> asText() const;
    std::optional<std::string> asString() const;

    /// Object member by key; none when this is not an object or the key is missing.
    std::optional<JsonValue> operator[](std::string_view key) const;
    bool contains(std::string_view key) const { return (*this)[key].has_value(); }

    /// Number of elements of an array or members of an object; 0 otherwise.
    std::size_t size() const;
    /// Array elements in order; empty when this is not an array.
    std::vector<JsonValue> elements() const;
    void forEachElement(const std::function<void(const JsonValue&)>& visit) const;
    /// Object members in document order; nothing when this is not an object.
    void forEachMember(
        const std::function<void(std::string_view key, const JsonValue& value)>& visit) const;

    /// Compact JSON text of this value.
    std::string toJsonString() const;

    /// The parsed document that values share (opaque outside the implementation).
    struct Document;

private:
    JsonValue(std::shared_ptr<const Document> document, const void* element);

    std::shared_ptr<const Document> document_;
    // The library's element handle, stored opaquely so that this header stays light.
    alignas(std::max_align_t) std::array<std::byte, 16> element_{};
};

}  // namespace platform::core
