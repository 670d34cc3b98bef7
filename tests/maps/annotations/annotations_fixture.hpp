#pragma once

#include <memory>
#include <string>

#include "maps/annotations/event_annotation.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "tests/platform/map/map_test_fixture.hpp"

namespace riri::testing {

/// An event of the given magnitude and age (seconds before the manual clock's now).
inline std::shared_ptr<EventAnnotation> eventAnnotation(float magnitude, double age) {
    auto event = INGVEvent::fromDict(*platform::core::JsonValue::parse(
        R"({"e_id":"1","agency":"ingv","p":"Somewhere","lat":43.7,"lon":13.4,"ma":1,"ot_epoch":0})"));
    event->magnitude = magnitude;
    event->timestamp = platform::core::now().addingSeconds(-age);
    return std::make_shared<EventAnnotation>(event);
}

/// A statement of the category at 10° N, 140° E.
inline std::shared_ptr<TsunamiAnnotation> tsunamiAnnotation(const std::string& category) {
    auto statement = TsunamiStatement::fromDict(*platform::core::JsonValue::parse(
        R"({"eval":1,"e_id":"ts1","cat":"x","des":"Tsunami","source":"PTWC","agency":"noaa",)"
        R"("title":"Bulletin 1","loc":"Off the coast","epoch":1700000000,"lat":"10","lon":"140"})"));
    statement->category = category;
    return std::make_shared<TsunamiAnnotation>(statement);
}

}  // namespace riri::testing
