#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::core {

/// HTTP header fields in their order, looked up without regard to the case of the name.
/// Each name appears once (repeated fields combine), and an index by the name in lower case
/// keeps lookups and additions constant in time: a reply with thousands of fields is read in
/// time linear in its size.
class HTTPHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields);

    /// The value of the field, none when absent.
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    /// Replaces every field of that name by one field with `value`.
    void set(std::string_view name, std::string value);
    /// Appends `value` to the field, separated by ", " (the way repeated fields combine);
    /// adds the field when absent.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }

    /// ASCII comparison that ignores case, as header names compare.
    static bool namesEqual(std::string_view a, std::string_view b);

  private:
    const Field* find(std::string_view name) const;

    std::vector<Field> fields_;
    std::unordered_map<std::string, std::size_t> positions_;  // lower-case name -> index
};

}  // namespace platform::core
