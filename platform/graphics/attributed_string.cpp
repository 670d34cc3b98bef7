/*
 * Builds styled text as an ordered list of runs: the constructor and both append overloads add
 * runs, while string, length and withDefaults walk them in order. Runs are never merged, so two
 * appends with equal attributes stay two runs.
 */
#include "platform/graphics/attributed_string.hpp"

namespace platform::graphics {

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    append(std::move(text), std::move(attributes));
}

AttributedString& AttributedString::append(std::string text, TextAttributes attributes) {
    // Empty text adds no run, so runs() never holds an empty run added here, and a string built
    // from "" has no runs at all.
    if (!text.empty()) {
        runs_.push_back({std::move(text), std::move(attributes)});
    }
    return *this;
}

AttributedString& AttributedString::append(const AttributedString& other) {
    for (const auto& run : other.runs_) {
        runs_.push_back(run);
    }
    return *this;
}

std::string AttributedString::string() const {
    std::string text;
    for (const auto& run : runs_) {
        text += run.text;
    }
    return text;
}

bool AttributedString::empty() const {
    return length() == 0;
}

std::size_t AttributedString::length() const {
    std::size_t total = 0;
    for (const auto& run : runs_) {
        total += run.text.size();
    }
    return total;
}

// Works on a copy; each attribute still unset in a run takes the default, while one already set
// keeps its value even when the default differs.
AttributedString AttributedString::withDefaults(const TextAttributes& defaults) const {
    AttributedString result = *this;
    for (auto& run : result.runs_) {
        auto& a = run.attributes;
        if (!a.font) {
            a.font = defaults.font;
        }
        if (!a.foregroundColor) {
            a.foregroundColor = defaults.foregroundColor;
        }
        if (!a.backgroundColor) {
            a.backgroundColor = defaults.backgroundColor;
        }
        if (!a.alignment) {
            a.alignment = defaults.alignment;
        }
    }
    return result;
}

}  // namespace platform::graphics
