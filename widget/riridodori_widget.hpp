#pragma once

#include "platform/widgetkit/widget_service.hpp"
#include "widget/quakes_set_entry.hpp"

namespace riri {

/// The widget's declaration: kind "org.orvandi.Riridodori.SelectNationQuery", the country
/// intent, the provider with the default country and sample events, the entry view, the
/// localized name and description, the medium and large families, and no content margins
/// from OS 17 on.
struct RiridodoriWidget {
    static constexpr const char* kKind = "org.orvandi.Riridodori.SelectNationQuery";

    static platform::widgetkit::IntentConfiguration<QuakesSetEntry, SelectNationQuery> body();
};

}  // namespace riri
