/*
 * Tests of the web service client: building requests against the API root with fixed headers,
 * composing the user agent from bundle info and a device id, sorting replies into a delivered
 * object or an error, counting network activity across overlapping requests, sending parameters as
 * JSON, and staying alive while a request is in flight. The BackendTest fixture supplies scripted
 * replies, the session, recorded requests, and the activity count and indicator flags.
 */
#include <gtest/gtest.h>

#include <thread>

#include "backend/network_activity.hpp"
#include "backend/web_service.hpp"
#include "model/app_group.hpp"
#include "platform/core/user_defaults.hpp"
#include "tests/backend/backend_fixture.hpp"

namespace riri {
namespace {

using platform::core::Error;
using platform::core::JsonValue;
using platform::core::URL;
using testing::BackendTest;
using testing::JSONProbe;
using testing::ScriptedReply;

class WebServiceTest : public BackendTest {
  protected:
    // Builds a service on kAPIRoot whose options route requests to the fixture's scripted session.
    // The base argument selects the application or extension variant.
    std::shared_ptr<WebService> service(WebServiceOptions base = WebServiceOptions::application()) {
        return WebService::create(*URL::fromString(kAPIRoot), scriptedOptions(std::move(base)));
    }
};

// A relative path is appended to the API root's path, and a leading slash replaces that path. The
// third flag adds a JSON Content-Type and the fourth adds a JSON Accept, while gzip is always
// accepted. Paths with a space, a bad percent escape, a raw non-text byte or two '#' form no
// request.
TEST_F(WebServiceTest, RequestsResolveAgainstTheRootWithTheFixedHeaders) {
    auto web = service();

    auto post = web->makeRequest("u/register", "POST", true, true);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->url.absoluteString(), "http://backend.test/quakeapi/v3/u/register");
    EXPECT_EQ(post->httpMethod, "POST");
    EXPECT_EQ(post->value("Content-Type"), "application/json");
    EXPECT_EQ(post->value("Accept"), "application/json");
    EXPECT_EQ(post->value("Accept-Encoding"), "gzip");
    EXPECT_EQ(post->value("User-Agent"), "Riri%20Test/2.5(77)/I/DEVICE-1");
    // No timeout is set unless a caller sets one.
    EXPECT_FALSE(post->timeoutInterval);

    // A path from the host root replaces the API root's path; without the json flag there
    // is no content type.
    auto feed = web->makeRequest("/world.json", "GET", false, true);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->url.absoluteString(), "http://backend.test/world.json");
    EXPECT_EQ(feed->httpMethod, "GET");
    EXPECT_FALSE(feed->value("Content-Type"));
    EXPECT_EQ(feed->value("Accept"), "application/json");

    auto plain = web->makeRequest("x", "GET", false, false);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->value("Accept"));
    EXPECT_EQ(plain->value("Accept-Encoding"), "gzip");

    for (const char* bad : {"a b", "%zz", "u/\xff", "x#y#z"}) {
        EXPECT_FALSE(web->makeRequest(bad, "POST", true, true)) << bad;
    }
}

// The user agent takes the form name/version(build)/I/device. The bundle name is percent-encoded,
// including '/', '?' and non-ASCII bytes, and a missing name becomes "Undetermined".
TEST_F(WebServiceTest, UserAgentNamesTheBundleVersionBuildAndDevice) {
    struct Case {
        std::optional<std::string> name;
        std::string expectedName;
    };
    const std::vector<Case> cases = {
        {"Riridodori", "Riridodori"},
        {"Riri Test", "Riri%20Test"},
        {"Ri/ri?é", "Ri%2Fri%3F%C3%A9"},
        {std::nullopt, "Undetermined"},
    };
    for (const auto& c : cases) {
        writeInfo(c.name, "3.1", "120");
        EXPECT_EQ(service()->userAgent(), c.expectedName + "/3.1(120)/I/DEVICE-1")
            << c.name.value_or("(none)");
    }

    // A name that is not text counts as missing.
    ASSERT_TRUE(platform::core::writePlistFileAtomically(
        (home() / "bundle" / "Info.plist").string(),
        platform::core::PlistDictionary{{"CFBundleName", std::int64_t{5}},
                                        {"CFBundleShortVersionString", "1.0"},
                                        {"CFBundleVersion", "1"}},
        platform::core::PlistFormat::xml));
    platform::core::Bundle numbered((home() / "bundle").string());
    WebServiceOptions options = scriptedOptions();
    options.bundle = &numbered;
    EXPECT_EQ(WebService::create(*URL::fromString(kAPIRoot), options)->userAgent(),
              "Undetermined/1.0(1)/I/DEVICE-1");

    // Without a provider (or when it has no id) the device is "UNKNOWN".
    WebService::setDeviceIdProvider([] { return std::optional<std::string>(); });
    EXPECT_EQ(service()->deviceId(), "UNKNOWN");
    WebService::setDeviceIdProvider(nullptr);
    EXPECT_EQ(service()->deviceId(), "UNKNOWN");
}

// The extension variant reads the device id from the app-group defaults each time it is asked, so
// an id stored after creation is used. Its requests leave the activity count and indicator
// untouched.
TEST_F(WebServiceTest, ExtensionsTakeTheDeviceIdFromTheAppGroupAndCountNothing) {
    auto extension = service(WebServiceOptions::extension());
    EXPECT_EQ(extension->deviceId(), "UNKNOWN");

    auto group = platform::core::UserDefaults::suite(appGroupSuiteName);
    ASSERT_TRUE(group);
    group->set("State.Udid", std::string("GROUP-7"));
    EXPECT_EQ(extension->deviceId(), "GROUP-7");
    EXPECT_EQ(extension->userAgent(), "Riri%20Test/2.5(77)/I/GROUP-7");

    enqueue(ScriptedReply::json(R"({"ok":1})"));
    JSONProbe probe;
    extension->post("u/clearbadge", std::nullopt, probe.completion());
    ASSERT_TRUE(probe.wait());
    runUntilIdle();
    EXPECT_TRUE(indicatorFlags().empty());
    EXPECT_EQ(networkActivityCount(), 0);
}

// When the path forms no URL, the completion runs synchronously on the caller's thread with URL
// error -1000, and no session is made.
TEST_F(WebServiceTest, APathThatFormsNoURLFailsAtOnceAndSendsNothing) {
    auto web = service();
    JSONProbe probe;
    web->post("u/setAlertTone/sci fi", RequestParameters{{"a", "b"}}, probe.completion());

    ASSERT_EQ(probe.calls(), 1) << "the completion runs before post returns";
    EXPECT_EQ(probe.thread(), std::this_thread::get_id());
    EXPECT_FALSE(probe.value());
    auto error = errorAs<Error>(probe.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "NSURLErrorDomain");
    EXPECT_EQ(error->code, -1000);
    EXPECT_EQ(error->localizedDescription,
              "There was a problem creating the request URL:\nu/setAlertTone/sci fi");
    EXPECT_FALSE(session()) << "no session is made for a request that is never sent";
    runUntilIdle();
    EXPECT_TRUE(indicatorFlags().empty());
    EXPECT_EQ(networkActivityCount(), 0);
}

// Only a 200 reply whose body is a non-empty JSON object delivers a value. Other bodies under 200
// are parsing errors, any other status is a status error even with a valid body, a response that
// is not HTTP is badResponse, no response is noResponse, and a transport failure is passed on
// unchanged. The completion runs on another thread, and the activity count returns to 0 after each
// case.
TEST_F(WebServiceTest, RepliesAreClassifiedInOrder) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<std::string> object;  // compact JSON of the delivered object
        std::optional<ServiceError> error;
    };
    const std::vector<Case> cases = {
        {"object", ScriptedReply::json(R"({"a":1})"), R"({"a":1})", std::nullopt},
        {"empty object", ScriptedReply::json("{}"), std::nullopt, WebServiceError::parsing()},
        {"array", ScriptedReply::json(R"([{"a":1}])"), std::nullopt, WebServiceError::parsing()},
        {"scalar", ScriptedReply::json("7"), std::nullopt, WebServiceError::parsing()},
        {"not JSON", ScriptedReply::json("<html>"), std::nullopt, WebServiceError::parsing()},
        {"empty body", ScriptedReply::http(200), std::nullopt, WebServiceError::parsing()},
        {"201", ScriptedReply::json(R"({"a":1})", 201), std::nullopt, WebServiceError::status(201)},
        {"304", ScriptedReply::http(304), std::nullopt, WebServiceError::status(304)},
        {"500", ScriptedReply::json(R"({"a":1})", 500), std::nullopt, WebServiceError::status(500)},
        {"not HTTP", ScriptedReply::notHTTP(R"({"a":1})"), std::nullopt,
         WebServiceError::badResponse()},
        {"no response", ScriptedReply::nothing(), std::nullopt, WebServiceError::noResponse()},
        {"offline", ScriptedReply::failure(-1009), std::nullopt,
         platform::core::makeURLError(-1009)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enqueue(c.reply);
        auto web = service();
        JSONProbe probe;
        web->post("u/x", std::nullopt, probe.completion());
        ASSERT_TRUE(probe.wait());
        session()->drain();
        EXPECT_EQ(probe.calls(), 1);
        EXPECT_NE(probe.thread(), std::this_thread::get_id());
        if (c.object) {
            ASSERT_TRUE(probe.value());
            EXPECT_EQ(probe.value()->toJsonString(), *c.object);
        } else {
            EXPECT_FALSE(probe.value());
        }
        EXPECT_EQ(probe.error(), c.error);
        runUntilIdle();
        EXPECT_EQ(networkActivityCount(), 0);
    }
    // A transport error is handed on as it came: the platform's own error and text.
    enqueue(ScriptedReply::failure(-1009));
    JSONProbe offline;
    service()->post("u/x", std::nullopt, offline.completion());
    ASSERT_TRUE(offline.wait());
    auto error = errorAs<Error>(offline.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription,
              platform::core::makeURLError(-1009).localizedDescription);
}

// Both replies are held by gates, so the count reaches 2. Each change records the current
// indicator state, which turns false only when the count falls to zero: true, true, true, false.
TEST_F(WebServiceTest, OverlappingRequestsKeepTheIndicatorOnUntilBothReplied) {
    auto first = std::make_shared<testing::Gate>();
    auto second = std::make_shared<testing::Gate>();
    ScriptedReply firstReply = ScriptedReply::json(R"({"n":1})");
    firstReply.holdUntil = first;
    ScriptedReply secondReply = ScriptedReply::json(R"({"n":2})");
    secondReply.holdUntil = second;
    enqueue(firstReply);
    enqueue(secondReply);

    auto web = service();
    JSONProbe one;
    JSONProbe two;
    web->post("u/a", std::nullopt, one.completion());
    web->post("u/b", std::nullopt, two.completion());
    runUntilIdle();
    EXPECT_EQ(networkActivityCount(), 2);
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, true}));

    first->open();
    ASSERT_TRUE(one.wait());
    runUntilIdle();
    EXPECT_EQ(networkActivityCount(), 1);
    EXPECT_EQ(indicatorFlags().back(), true);

    second->open();
    ASSERT_TRUE(two.wait());
    runUntilIdle();
    EXPECT_EQ(networkActivityCount(), 0);
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, true, true, false}));
}

// Parameters are sent as one JSON object of strings, with quotes and non-ASCII text preserved.
TEST_F(WebServiceTest, ParametersTravelAsOneObjectOfTexts) {
    enqueue(ScriptedReply::json(R"({"ok":1})"));
    enqueue(ScriptedReply::json(R"({"ok":1})"));
    auto web = service();

    JSONProbe sent;
    web->post("u/x", RequestParameters{{"limit", "4000"}, {"place", "Forlì \"centro\""}},
              sent.completion());
    ASSERT_TRUE(sent.wait());
    auto request = requests().at(0);
    EXPECT_EQ(bodyOf(request), (std::map<std::string, std::string>{{"limit", "4000"},
                                                                   {"place", "Forlì \"centro\""}}));

    // Text that JSON cannot carry: the request still goes, without a body.
    JSONProbe unwritable;
    web->post("u/x", RequestParameters{{"place", "\xff\xfe"}}, unwritable.completion());
    ASSERT_TRUE(unwritable.wait());
    EXPECT_FALSE(requests().at(1).httpBody);
    EXPECT_TRUE(unwritable.value());
}

// An in-flight request keeps the service alive after the caller's last reference is gone, until
// its reply is handled.
TEST_F(WebServiceTest, AServiceLivesUntilItsReplyIsHandled) {
    auto gate = std::make_shared<testing::Gate>();
    ScriptedReply reply = ScriptedReply::json(R"({"ok":1})");
    reply.holdUntil = gate;
    enqueue(reply);
    JSONProbe probe;
    std::weak_ptr<WebService> weak;
    {
        auto web = service();
        weak = web;
        web->post("u/x", std::nullopt, probe.completion());
    }
    EXPECT_FALSE(weak.expired());
    gate->open();
    ASSERT_TRUE(probe.wait());
    EXPECT_TRUE(probe.value());
}

// Status errors carry their code, so errors with different codes compare unequal.
TEST(WebServiceErrorTest, Texts) {
    EXPECT_EQ(WebServiceError::status(404).message(), "unexepected 404 response from server");
    EXPECT_EQ(WebServiceError::status(201).message(), "unexepected 201 response from server");
    EXPECT_EQ(WebServiceError::badResponse().message(), "bad response from server");
    EXPECT_EQ(WebServiceError::noResponse().message(), "no response from server");
    EXPECT_EQ(WebServiceError::parsing().message(), "parsing issues");
    EXPECT_NE(WebServiceError::status(404), WebServiceError::status(500));
}

}  // namespace
}  // namespace riri
