#pragma once

#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "model/ingv_event.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/map/annotation.hpp"

namespace riri {

/// A record placed on a map at its coordinate, with its title and subtitle. The map keeps
/// annotation objects by identity; the record itself stays shared with the stores and lists.
template <class Record>
class RecordAnnotation : public platform::map::Annotation {
  public:
    explicit RecordAnnotation(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    const std::shared_ptr<Record>& record() const { return record_; }
    platform::location::Coordinate coordinate() const override { return record_->coordinate; }
    /// A record held as const is shared, never changed.
    bool hasFixedCoordinate() const override { return std::is_const_v<Record>; }
    std::optional<std::string> title() const override { return record_->title(); }
    std::optional<std::string> subtitle() const override { return record_->subtitle(); }

  private:
    std::shared_ptr<Record> record_;
};

/// Annotations of many records made in one allocation, for a screen that places tens of
/// thousands at once and lets them go together (one allocation each took a tenth of its wait).
/// Each annotation keeps the whole batch, and so every record of it, alive.
template <class Record>
std::vector<std::shared_ptr<platform::map::Annotation>> recordAnnotations(
    std::span<const std::shared_ptr<Record>> records) {
    auto batch = std::make_shared<std::vector<RecordAnnotation<Record>>>();
    // Never grown past this: the annotations handed out point into it.
    batch->reserve(records.size());
    std::vector<std::shared_ptr<platform::map::Annotation>> annotations;
    annotations.reserve(records.size());
    for (const auto& record : records) {
        annotations.emplace_back(batch, &batch->emplace_back(record));
    }
    return annotations;
}

/// An event on a map.
using EventAnnotation = RecordAnnotation<const INGVEvent>;
/// A tsunami statement on a map.
using TsunamiAnnotation = RecordAnnotation<const TsunamiStatement>;

/// The event record of an annotation; null when it is not one.
inline std::shared_ptr<const INGVEvent> eventOf(const platform::map::Annotation* annotation) {
    const auto* placed = dynamic_cast<const EventAnnotation*>(annotation);
    return placed != nullptr ? placed->record() : nullptr;
}

/// The tsunami statement of an annotation; null when it is not one.
inline std::shared_ptr<const TsunamiStatement> statementOf(
    const platform::map::Annotation* annotation) {
    const auto* placed = dynamic_cast<const TsunamiAnnotation*>(annotation);
    return placed != nullptr ? placed->record() : nullptr;
}

}  // namespace riri
