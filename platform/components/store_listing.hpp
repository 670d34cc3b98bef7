#pragma once

#include <optional>
#include <string>

namespace platform::components {

/// What the store's product sheet shows of one item.
struct StoreProduct {
    std::string identifier;
    std::string name;
    /// The version the store offers.
    std::string version;
    /// The name of the item's icon among the bundle's images.
    std::string iconName;
    /// The item's page at the store, which the desktop's opener can take.
    std::string address;
};

/// The items the store here knows: the bundle's "StoreProducts.json", an object of items by
/// their store identifier, each with "name", "version", "icon" and "address" texts.
class StoreListing {
  public:
    /// The item of this identifier; none when the listing lacks it, lacks one of its texts,
    /// or cannot be read.
    static std::optional<StoreProduct> product(const std::string& identifier);
};

}  // namespace platform::components
