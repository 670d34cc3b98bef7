#pragma once

#include <optional>
#include <string>

#include "platform/location/coordinate.hpp"

namespace platform::map {

/// Something placed at a point of the map. Annotations are held by std::shared_ptr and
/// compared by identity: the map keeps the objects it is given.
class Annotation {
  public:
    virtual ~Annotation() = default;
    virtual location::Coordinate coordinate() const = 0;
    /// Whether coordinate() never changes, so that the map reads it only once rather than at
    /// every layout.
    virtual bool hasFixedCoordinate() const { return false; }
    /// Shown in the callout; none for none.
    virtual std::optional<std::string> title() const { return std::nullopt; }
    virtual std::optional<std::string> subtitle() const { return std::nullopt; }
};

/// A plain annotation with settable values (the pin).
class PointAnnotation : public Annotation {
  public:
    PointAnnotation() = default;
    explicit PointAnnotation(location::Coordinate coordinate,
                             std::optional<std::string> title = std::nullopt,
                             std::optional<std::string> subtitle = std::nullopt)
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

    location::Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(location::Coordinate coordinate) { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

  private:
    location::Coordinate coordinate_;
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace platform::map
