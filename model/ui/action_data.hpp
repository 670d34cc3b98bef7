/*
 * Holds what one action-list row shows. The four constructors cover a title alone and a title with
 * a subtitle, an image or both; members a constructor does not take stay empty.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/image.hpp"

namespace riri {

/// One entry of an action list: a title, an optional subtitle and an optional image.
struct ActionData {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<platform::graphics::Image> image;

    // Explicit, so a bare optional string is never turned into an ActionData by an implicit
    // conversion.
    explicit ActionData(std::optional<std::string> aTitle) : title(std::move(aTitle)) {}
    ActionData(std::optional<std::string> aTitle, std::optional<std::string> aSubtitle)
        : title(std::move(aTitle)), subtitle(std::move(aSubtitle)) {}
    // A bare std::nullopt as the second argument converts equally well to this form and the
    // subtitle form, so such a call must name the optional type.
    ActionData(std::optional<std::string> aTitle, std::optional<platform::graphics::Image> anImage)
        : title(std::move(aTitle)), image(std::move(anImage)) {}
    ActionData(std::optional<std::string> aTitle, std::optional<std::string> aSubtitle,
               std::optional<platform::graphics::Image> anImage)
        : title(std::move(aTitle)), subtitle(std::move(aSubtitle)), image(std::move(anImage)) {}
};

}  // namespace riri
