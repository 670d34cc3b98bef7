#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::intents {

/// The options of an intent parameter that a configuration screen lists: items, in sections
/// or as one flat list (one section without a title).
template <class Item>
class ObjectCollection {
  public:
    struct Section {
        std::optional<std::string> title;
        std::vector<Item> items;
    };

    explicit ObjectCollection(std::vector<Item> items)
        : sections_{{std::nullopt, std::move(items)}} {}
    explicit ObjectCollection(std::vector<Section> sections) : sections_(std::move(sections)) {}

    const std::vector<Section>& sections() const { return sections_; }
    bool hasSectionTitles() const {
        for (const auto& section : sections_) {
            if (section.title) {
                return true;
            }
        }
        return false;
    }
    /// Every item, section after section.
    std::vector<Item> allItems() const {
        std::vector<Item> items;
        for (const auto& section : sections_) {
            items.insert(items.end(), section.items.begin(), section.items.end());
        }
        return items;
    }

  private:
    std::vector<Section> sections_;
};

}  // namespace platform::intents
