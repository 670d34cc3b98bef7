/*
 * Looks up one item in the bundle's StoreProducts.json and turns its four text fields into a
 * StoreProduct. Each step hands none onward when it fails, so a missing file, unreadable text, bad
 * JSON, a root that is not an object, or a missing or non-object item all end in none.
 */
#include "platform/components/store_listing.hpp"

#include "platform/core/atomic_file.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/json_value.hpp"

namespace platform::components {

std::optional<StoreProduct> StoreListing::product(const std::string& identifier) {
    const auto path = core::Bundle::main().pathForResource("StoreProducts", "json");
    const auto text = path ? core::readFileContents(*path) : std::nullopt;
    const auto listing = text ? core::JsonValue::parse(*text) : std::nullopt;
    const auto item = listing && listing->isObject() ? (*listing)[identifier] : std::nullopt;
    if (!item || !item->isObject()) {
        return std::nullopt;
    }
    // A field that is absent or not a string gives none, which makes the whole lookup fail below.
    auto field = [&item](std::string_view key) {
        const auto value = (*item)[key];
        return value ? value->asString() : std::nullopt;
    };
    auto name = field("name");
    auto version = field("version");
    auto icon = field("icon");
    auto address = field("address");
    if (!name || !version || !icon || !address) {
        return std::nullopt;
    }
    return StoreProduct{identifier, std::move(*name), std::move(*version), std::move(*icon),
                        std::move(*address)};
}

}  // namespace platform::components
