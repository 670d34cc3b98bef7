/*
 * Gives each of the three widget families its full name, parses a full or short name back to a
 * family, and gives each family's home-screen size in points.
 */
#include "platform/widgetkit/widget_family.hpp"

namespace platform::widgetkit {

std::string_view widgetFamilyName(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return "systemSmall";
        case WidgetFamily::systemMedium:
            return "systemMedium";
        case WidgetFamily::systemLarge:
            return "systemLarge";
    }
    // Reached only for a value outside the enumerators, which is named as medium.
    return "systemMedium";
}

std::optional<WidgetFamily> widgetFamilyFromName(std::string_view name) {
    struct Named {
        std::string_view shortName;
        WidgetFamily family;
    };
    static constexpr Named kFamilies[] = {{"small", WidgetFamily::systemSmall},
                                          {"medium", WidgetFamily::systemMedium},
                                          {"large", WidgetFamily::systemLarge}};
    for (const auto& [shortName, family] : kFamilies) {
        // Each entry matches its short name or its full name from widgetFamilyName, so "large" and
        // "systemLarge" both give systemLarge; the comparison is case-sensitive and an empty name
        // matches nothing.
        if (name == shortName || name == widgetFamilyName(family)) {
            return family;
        }
    }
    return std::nullopt;
}

graphics::Size defaultDisplaySize(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return {155, 155};
        case WidgetFamily::systemMedium:
            return {329, 155};
        case WidgetFamily::systemLarge:
            return {329, 345};
    }
    // A value outside the enumerators gets the medium size, as it gets the medium name.
    return {329, 155};
}

}  // namespace platform::widgetkit
