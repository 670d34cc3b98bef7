#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/map/annotation.hpp"

namespace riri {

/// A point of an overlay file on the map. `tag` names the file it came from ("nuclear");
/// `properties` holds the feature's record (GeoNuclearData, Volcanoes_Smithsonian) or nothing.
class MyGenericAnnotation : public platform::map::Annotation {
  public:
    MyGenericAnnotation(std::string tag, std::optional<std::string> title,
                        std::optional<std::string> subtitle, std::any properties,
                        platform::location::Coordinate coordinate)
        : MyGenericAnnotation(std::make_shared<const std::string>(std::move(tag)), std::move(title),
                              std::move(subtitle), std::move(properties), coordinate) {}
    /// The same with a tag shared by the points of one file, which then hold one copy of it.
    MyGenericAnnotation(std::shared_ptr<const std::string> tag, std::optional<std::string> title,
                        std::optional<std::string> subtitle, std::any properties,
                        platform::location::Coordinate coordinate)
        : coordinate_(coordinate),
          title_(std::move(title)),
          subtitle_(std::move(subtitle)),
          tag_(std::move(tag)),
          properties_(std::move(properties)) {}

    platform::location::Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(platform::location::Coordinate coordinate) { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }
    const std::string& tag() const { return *tag_; }
    const std::any& properties() const { return properties_; }

  private:
    platform::location::Coordinate coordinate_;
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
    std::shared_ptr<const std::string> tag_;
    std::any properties_;
};

}  // namespace riri
