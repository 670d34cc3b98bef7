#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/location/geocoder.hpp"
#include "platform/location/location.hpp"
#include "platform/location/placemark.hpp"

namespace platform::ui {
class Label;
}

namespace riri {

/// A reverse geocoder for one shown event. Its user replaces it (never reuses it) when the
/// view moves to another event, and silences the old one first, so a late answer never
/// lands in the wrong row. Answers are kept in the process's shared cache, keyed by the
/// coordinate rounded to three decimals.
class MyCLGeocoder : public platform::location::Geocoder {
  public:
    using PlacemarkCompletion = std::function<void(std::optional<platform::location::Placemark>,
                                                   std::optional<platform::core::Error>)>;

    bool skipCompletionBlock = false;

    /// The platform's answer for `location`: an error reaches the completion (unless
    /// skipped) and stores nothing; no placemark does nothing at all; otherwise the first
    /// placemark is stored (also when skipped), then handed to the completion.
    static void handleReverseGeocode(
        const std::optional<std::vector<platform::location::Placemark>>& placemarks,
        const std::optional<platform::core::Error>& error, const MyCLGeocoder& geocoder,
        const platform::location::Location& location, const PlacemarkCompletion& completion);

    /// The placemark cached for the coordinate; none when absent, expired or not a record
    /// of ours.
    static std::optional<platform::location::Placemark> cachedPlacemark(
        platform::location::Coordinate coordinate);
    /// The placemark of the coordinate for a view: the cached one, else the geocoder's answer
    /// (cached as above). `apply` gets it on a later main-queue turn either way, unless the
    /// geocoder has been silenced by then; a lookup without a placemark and without an error
    /// calls nothing.
    static void lookUpPlacemark(const std::shared_ptr<MyCLGeocoder>& geocoder,
                                platform::location::Coordinate coordinate,
                                PlacemarkCompletion apply);
    /// What a view shows of a placemark: its locality when it has one, else its name.
    static std::optional<std::string> placeName(const platform::location::Placemark& placemark);
    /// Takes a lookup's answer into a view's locality: the place's name and its placemark, or
    /// "" and none after an error or without a placemark; `label` shows the text while it
    /// lives. Whether there was a placemark.
    static bool showLocality(const std::optional<platform::location::Placemark>& placemark,
                             const std::optional<platform::core::Error>& error,
                             std::optional<std::string>& localityText,
                             std::optional<platform::location::Placemark>& currentPlacemark,
                             const std::weak_ptr<platform::ui::Label>& label);

    /// Stores the placemark for the coordinate and writes the cache through at once.
    static void storePlacemark(const platform::location::Placemark& placemark,
                               platform::location::Coordinate coordinate);
};

}  // namespace riri
