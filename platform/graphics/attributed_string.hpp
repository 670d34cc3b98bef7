#pragma once

#include <string>
#include <vector>

#include "platform/graphics/text_attributes.hpp"

namespace platform::graphics {

/// A run of UTF-8 text with its attributes.
struct AttributedRun {
    std::string text;
    TextAttributes attributes;
};

/// Text made of runs, each with its own attributes.
class AttributedString {
  public:
    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    AttributedString& append(std::string text, TextAttributes attributes = {});
    AttributedString& append(const AttributedString& other);

    /// The plain text of all runs.
    std::string string() const;
    const std::vector<AttributedRun>& runs() const { return runs_; }
    bool empty() const;
    /// Length of the text in bytes.
    std::size_t length() const;
    /// Sets attributes that are still unset in every run (a label's defaults).
    AttributedString withDefaults(const TextAttributes& defaults) const;

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a.string() == b.string();
    }

  private:
    std::vector<AttributedRun> runs_;
};

}  // namespace platform::graphics
