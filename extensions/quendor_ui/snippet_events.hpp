#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/core/date.hpp"

namespace riri {

/// The rules of the snippet's rows, apart from the view.
struct SnippetEvents {
    /// Events older than this are not shown.
    static constexpr double kWindowSeconds = 129600.0;
    static constexpr double kRowHeight = 50.0;

    /// The events to list: those of the last 36 hours (and any in the future); when more than
    /// `maxRows` of them, only those whose magnitude reaches the magnitude just after the
    /// `maxRows` largest (ties included); newest first, equal times in their order.
    static std::vector<std::shared_ptr<const INGVEvent>> select(
        const std::vector<std::shared_ptr<const INGVEvent>>& events, platform::core::Date now,
        std::size_t maxRows);
    /// The table's rows: none without events, else the event rows (at most `maxRows`) and
    /// the credits row.
    static std::size_t rowCount(
        const std::optional<std::vector<std::shared_ptr<const INGVEvent>>>& events,
        std::size_t maxRows);
    /// 50 points a row, 10 fewer when that is more than 20.
    static double height(std::size_t rows);
    /// The agencies of the events, upper-cased, each once, joined by ", " (in the order met).
    static std::string datasources(const std::vector<std::shared_ptr<const INGVEvent>>& events);
};

}  // namespace riri
