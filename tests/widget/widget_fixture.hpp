/*
 * A gtest fixture on top of MainQueueTest for timeline-provider tests. SetUp pins the clock at
 * kNow and installs English US settings in UTC, and TearDown resets the settings before the base
 * teardown runs. The provider's feed requests go through sessions built by scriptedOptions, which
 * are preloaded from replies_ and kept in sessions_. settle() then drains those sessions and runs
 * the main queue. feedEvent builds feed elements with times relative to kNow, and event parses one
 * into an INGVEvent.
 */
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_timeline_provider.hpp"

namespace riri::testing {

/// English settings in the US and UTC on a manual clock at `kNow`, and a provider whose feed
/// requests go to a scripted session.
class WidgetTest : public MainQueueTest {
  protected:
    // The fixed clock reading; feedEvent stamps events relative to it, so an age of 3600 gives an
    // ot_epoch of kNow - 3600.
    static constexpr double kNow = 1750000000.0;

    void SetUp() override {
        MainQueueTest::SetUp();
        clock().set(platform::core::Date{kNow});
        setLocale("en_US", "US", {"en-US"});
    }
    void TearDown() override {
        // Restores default settings so a locale set by one test does not carry over into the next.
        platform::core::PlatformSettings::set({});
        MainQueueTest::TearDown();
    }

    // The time zone is always UTC, whatever locale is passed; a test can call this again after
    // SetUp to switch locale.
    static void setLocale(const std::string& locale, std::optional<std::string> region,
                          std::vector<std::string> languages) {
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = locale;
        settings.regionCode = std::move(region);
        settings.preferredLanguages = std::move(languages);
        settings.timeZoneIdentifier = "UTC";
        platform::core::PlatformSettings::set(settings);
    }

    /// The widget's options with the scripted session answering `replies` in order.
    WebServiceOptions scriptedOptions() {
        auto options = widgetServiceOptions();
        // Each session copies replies_ when the factory builds it, so replies must be queued
        // before the provider makes its request. The lambda captures this, so the options must not
        // outlive the fixture.
        options.sessionFactory = [this](std::weak_ptr<platform::core::URLSessionDataDelegate> d)
            -> std::shared_ptr<platform::core::URLSessionProtocol> {
            auto session = std::make_shared<ScriptedURLSession>(d);
            for (const auto& reply : replies_) {
                session->enqueue(reply);
            }
            sessions_.push_back(session);
            return session;
        };
        return options;
    }
    QuakesTimelineProvider provider(std::string country = "US") {
        // The country code is passed as both of Country's first two arguments.
        return QuakesTimelineProvider(Country(country, country, std::nullopt),
                                      QuakesTimelineProvider::sampleEvents(), scriptedOptions());
    }
    /// Lets the scripted replies and the snapshot's main-queue turn run.
    void settle() {
        // Drains sessions before idling the queue, so main-queue work posted by the replies is run
        // too.
        for (const auto& session : sessions_) {
            session->drain();
        }
        runUntilIdle();
    }

    /// One compact feed element of an event `age` seconds old.
    static nlohmann::json feedEvent(const std::string& id, double age, double magnitude,
                                    double latitude = 42, double longitude = 12) {
        return {{"e_id", id},
                {"agency", "ingv"},
                {"p", "Region " + id},
                {"geocode", "Place " + id + ", Country"},
                {"ot_epoch", static_cast<std::int64_t>(kNow - age)},
                {"ma", magnitude},
                {"lat", latitude},
                {"lon", longitude},
                {"mt", "ML"}};
    }
    static std::shared_ptr<const INGVEvent> event(const nlohmann::json& dict) {
        // Goes through dump() text to reach the platform parser; the parse result is dereferenced
        // without a check.
        return INGVEvent::fromDict(*platform::core::JsonValue::parse(dict.dump()));
    }

    std::vector<ScriptedReply> replies_;
    std::vector<std::shared_ptr<ScriptedURLSession>> sessions_;
};

}  // namespace riri::testing
