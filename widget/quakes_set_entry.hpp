#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/riridodori_errors.hpp"
#include "model/ingv_event.hpp"
#include "model/intents/select_nation_query.hpp"
#include "platform/core/date.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

using WidgetEvents = std::vector<std::shared_ptr<const INGVEvent>>;

/// One timeline entry of the widget: what it shows after one refresh.
struct QuakesSetEntry {
    platform::core::Date date;
    /// Medium: the events of the last 24 hours in feed order; large: the at most six
    /// strongest, newest first. None in every error entry.
    std::optional<WidgetEvents> events;
    /// The large family's map picture.
    std::optional<platform::graphics::Image> image;
    platform::graphics::Size displaySize;
    std::optional<ServiceError> error;
    std::string countryCode;
    /// The feed's "total"; 15 in the placeholder and previews.
    std::optional<std::int64_t> total;
    SelectNationQuery configuration;
};

}  // namespace riri
