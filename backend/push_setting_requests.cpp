#include <cmath>
#include <numbers>

#include "backend/device_registration.hpp"
#include "backend/request_path.hpp"
#include "backend/riridodori_service.hpp"
#include "model/value_helpers.hpp"
#include "platform/core/number_text.hpp"

// The requests of the device's push profile: registration, zone filters, unregistration,
// the app-use report, the alert tone and volume, the test notification and the badge reset.
namespace riri {

using platform::location::Coordinate;

namespace {

/// Metres along a meridian per degree of latitude, on a sphere of the WGS84 equatorial radius.
constexpr double kMetersPerDegree = 111319.49079327357;
/// How far the reported position may move each way, in metres.
constexpr int kBlurMetres = 500;

/// Rounds to six decimals, halves away from zero.
double sixDecimals(double degrees) {
    return std::round(degrees * 1000000.0) / 1000000.0;
}

/// The position moved by a random distance of up to 500 m north-south and east-west,
/// converted linearly at the position's latitude.
Coordinate blurred(Coordinate position) {
    const double north = static_cast<double>(randomInteger(0, 2 * kBlurMetres) - kBlurMetres);
    const double east = static_cast<double>(randomInteger(0, 2 * kBlurMetres) - kBlurMetres);
    const double latitudeOffset = north / kMetersPerDegree;
    const double cosine = std::cos(position.latitude * std::numbers::pi / 180.0);
    // Near a pole a few metres span every meridian; the position then keeps its longitude.
    const double longitudeOffset =
        std::abs(cosine) > 1e-9 ? east / (kMetersPerDegree * std::abs(cosine)) : 0.0;
    return {sixDecimals(position.latitude + latitudeOffset),
            sixDecimals(position.longitude + longitudeOffset)};
}

}  // namespace

void RiridodoriService::registerDevice(const DeviceRegistration& registration,
                                       BackendCompletion completion) {
    // Phone applications running on a desktop do not exist here.
    postWithCommonParameters("u/register",
                             registrationParameters(registration, bundleShortVersion(), false),
                             std::move(completion));
}

void RiridodoriService::setFilter(std::int64_t zone, std::optional<float> magnitude,
                                  std::optional<bool> isCritical, std::optional<std::string> place,
                                  std::optional<Coordinate> coordinate,
                                  std::optional<std::int64_t> distance,
                                  BackendCompletion completion) {
    RequestParameters parameters;
    addZoneParameters(
        parameters,
        AlertZoneSettings{std::move(place), magnitude, coordinate, distance, isCritical}, "");
    postWithCommonParameters("u/setFilter/" + std::to_string(zone), std::move(parameters),
                             std::move(completion));
}

void RiridodoriService::unregister(const std::optional<std::string>& apnToken,
                                   BackendCompletion completion) {
    postWithCommonParameters("u/unregister",
                             RequestParameters{{"apnToken", apnToken.value_or("null")}},
                             std::move(completion));
}

void RiridodoriService::reportAppLaunch(std::optional<Coordinate> coordinate,
                                        BackendCompletion completion) {
    RequestParameters parameters;
    if (coordinate && !(coordinate->latitude == 0.0 && coordinate->longitude == 0.0)) {
        const Coordinate sent = blurred(*coordinate);
        parameters["lat"] = platform::core::shortestDecimalText(sent.latitude);
        parameters["lon"] = platform::core::shortestDecimalText(sent.longitude);
    }
    postWithCommonParameters("u/appLaunch", std::move(parameters), std::move(completion));
}

void RiridodoriService::setAlertTone(const std::string& tone, BackendCompletion completion) {
    RequestPath path;
    path.literal("u/setAlertTone/").verbatimSegment(tone);
    postPath(*this, path, std::nullopt, std::move(completion));
}

void RiridodoriService::setCriticalAlertVolume(float volume, BackendCompletion completion) {
    RequestPath path;
    path.literal("u/setCriticalAlertVolume/").magnitude(volumeToSend(volume));
    postPath(*this, path, std::nullopt, std::move(completion));
}

void RiridodoriService::sendTestNotification(BackendCompletion completion) {
    postWithCommonParameters("u/testNotification", std::nullopt, std::move(completion));
}

void RiridodoriService::clearBadge(BackendCompletion completion) {
    postWithCommonParameters("u/clearbadge", std::nullopt, std::move(completion));
}

}  // namespace riri
