/*
 * Builds the JSON replies of the simulated backend: the error envelope every API reply carries,
 * compact JSON text, origin times in the API's ISO form, and the nested event object the API
 * returns, made from a catalogue's compact event record. nestedEvent copies each compact field
 * under its nested name only when it is present with the expected JSON kind, so absent or mistyped
 * fields are left out rather than written as null. It relies on continentCode for the continent
 * tag and on isoOriginTime for the origin time. No function keeps state between calls.
 */
#include "tools/backend-sim/backend_replies.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace riri::sim {

namespace {

// The compact form carries the continent as a tag, the nested form as a two-letter code.
constexpr std::pair<const char*, const char*> kContinents[] = {
    {"|Africa", "AF"},      {"|Antarctica", "AN"}, {"|Asia", "AS"},       {"|Europa", "EU"},
    {"|Nordamerica", "NA"}, {"|Oceania", "OC"},    {"|Sudamerica", "SA"},
};

// Copies compact[from] to target[to] when it is present with the expected JSON kind.
void copyText(const nlohmann::json& compact, const char* from, nlohmann::json& target,
              const char* to) {
    // find yields end() for an absent key, and is_string drops a key present with another kind, so
    // a numeric "e_id" leaves "_id" unset.
    auto found = compact.find(from);
    if (found != compact.end() && found->is_string()) {
        target[to] = *found;
    }
}

// Same rule as copyText for numbers; is_number accepts integer, unsigned and floating values
// alike, and the copy keeps its kind.
void copyNumber(const nlohmann::json& compact, const char* from, nlohmann::json& target,
                const char* to) {
    auto found = compact.find(from);
    if (found != compact.end() && found->is_number()) {
        target[to] = *found;
    }
}

}  // namespace

nlohmann::json okEnvelope() {
    // Code 0 without a message marks success; callers add "result" and similar fields next to
    // "error".
    return {{"error", {{"code", 0}}}};
}

nlohmann::json errorEnvelope(BackendCode code, std::string_view message) {
    // The enum's underlying int is written, so missingArgs becomes -7.
    return {{"error", {{"code", static_cast<int>(code)}, {"message", message}}}};
}

std::string jsonText(const nlohmann::json& value) {
    // Indent -1 gives the single-line form and ensure_ascii false keeps non-ASCII text as UTF-8;
    // the replace handler substitutes U+FFFD for invalid bytes instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string isoOriginTime(double secondsSince1970) {
    double whole = std::floor(secondsSince1970);
    // floor keeps the fraction non-negative, so -0.25 gives whole -1 and 750 ms rather than a
    // negative millisecond field.
    auto millis = static_cast<int>(std::lround((secondsSince1970 - whole) * 1000.0));
    // Rounding can reach 1000: 12.9996 gives lround(999.6) = 1000, which is carried to whole 13
    // and millis 0.
    if (millis >= 1000) {
        whole += 1.0;
        millis -= 1000;
    }
    const auto seconds = static_cast<std::time_t>(whole);
    std::tm parts{};
    // POSIX gmtime_r breaks the whole seconds down in UTC, which is why the offset is written as a
    // fixed "+0000".
    gmtime_r(&seconds, &parts);
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+0000",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, millis);
    return text;
}

nlohmann::json nestedEvent(const nlohmann::json& compact) {
    nlohmann::json event = nlohmann::json::object();
    copyText(compact, "e_id", event, "_id");
    copyText(compact, "agency", event, "agency");

    // Unlike the top-level fields, "intensity" and "location" are always present, as empty objects
    // when no field is found.
    nlohmann::json intensity = nlohmann::json::object();
    copyNumber(compact, "ma", intensity, "ma");
    copyText(compact, "mt", intensity, "mt");
    copyNumber(compact, "merr", intensity, "maUncertainty");
    event["intensity"] = std::move(intensity);

    nlohmann::json location = nlohmann::json::object();
    copyText(compact, "p", location, "p");
    // Always written, longitude first; a missing "lon" or "lat" becomes 0.0.
    location["coordinates"] = {compact.value("lon", 0.0), compact.value("lat", 0.0)};
    copyNumber(compact, "depth", location, "depth");
    copyText(compact, "geocode", location, "geocode");
    copyText(compact, "cc", location, "geocode_cc");
    copyText(compact, "st", location, "geocode_state");
    // The tag must equal a table entry exactly, leading "|" included; any other text leaves
    // "geocode_cnt" out.
    if (auto cnt = compact.find("cnt"); cnt != compact.end() && cnt->is_string()) {
        if (auto code = continentCode(cnt->get<std::string>())) {
            location["geocode_cnt"] = *code;
        }
    }
    copyNumber(compact, "pop100", location, "pop100");
    // 0, 2 or -1 give false; a missing or non-numeric "onwater" leaves "onWater" out.
    if (auto onWater = compact.find("onwater"); onWater != compact.end() && onWater->is_number()) {
        // The compact form counts the integer value, so 1.5 is on water too.
        location["onWater"] = std::trunc(onWater->get<double>()) == 1.0;
    }
    if (auto fe = compact.find("fe"); fe != compact.end() && fe->is_string()) {
        location["flinnengdahl"] = {{"name_l", *fe}};
    }
    copyNumber(compact, "derr", location, "depthUncertainty");
    copyNumber(compact, "herr", location, "horizontalUncertainty");
    copyNumber(compact, "phc", location, "usedPhaseCount");
    copyNumber(compact, "stc", location, "usedStationCount");
    event["location"] = std::move(location);

    copyText(compact, "link", event, "link");
    copyText(compact, "launchmap", event, "launchMapUrl");
    if (auto time = compact.find("ot_epoch"); time != compact.end() && time->is_number()) {
        // Only a numeric epoch is converted; a textual "ot_epoch" leaves "ot" out.
        event["ot"] = isoOriginTime(time->get<double>());
    }
    if (auto review = compact.find("rs"); review != compact.end() && review->is_string()) {
        event["inferred"] = {{"rs", *review}};
    }
    return event;
}

std::optional<std::string> continentCode(std::string_view tag) {
    // Linear, case-sensitive scan of the seven entries, so "|europa" gives none.
    for (const auto& [known, code] : kContinents) {
        if (tag == known) {
            return std::string(code);
        }
    }
    return std::nullopt;
}

}  // namespace riri::sim
