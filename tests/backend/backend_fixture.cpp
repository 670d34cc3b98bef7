/*
 * Prepares and undoes the environment for backend tests. Each test gets its own temporary home,
 * named in RIRIDODORI_HOME, plus freshly reset shared defaults, a bundle read from a written
 * Info.plist, a reset network-activity count whose indicator changes are logged, and the device id
 * "DEVICE-1". Services built through scriptedOptions get scripted sessions that take the queued
 * replies and the handler. The last session made is kept, so its requests and JSON bodies can be
 * read. TearDown releases these and restores the previous home variable.
 */
#include "tests/backend/backend_fixture.hpp"

#include <stdlib.h>

#include <atomic>

#include "backend/network_activity.hpp"
#include "platform/core/property_list.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri::testing {

namespace fs = std::filesystem;
using platform::core::PlistDictionary;

void BackendTest::SetUp() {
    MainQueueTest::SetUp();
    // The process id together with this counter gives each test a distinct directory, even when
    // processes run side by side.
    static std::atomic<int> counter{0};
    home_ = fs::temp_directory_path() /
            ("riri-backend-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(home_ / "bundle");
    // Kept so TearDown can restore the variable, or unset it if it was absent.
    if (const char* old = std::getenv("RIRIDODORI_HOME")) {
        savedHome_ = old;
    }
    ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
    // Reset after the home changes, so no shared defaults remain from a previous home.
    platform::core::UserDefaults::resetSharedInstancesForTesting();

    writeInfo("Riri Test");
    resetNetworkActivityForTesting();
    // Captures the shared vector by value, so the callback appends to it without referring to the
    // fixture.
    setNetworkActivityIndicator([flags = indicator_](bool visible) { flags->push_back(visible); });
    WebService::setDeviceIdProvider([] { return std::optional<std::string>("DEVICE-1"); });
}

void BackendTest::TearDown() {
    session_.reset();
    WebService::setDeviceIdProvider(nullptr);
    resetNetworkActivityForTesting();
    platform::core::UserDefaults::resetSharedInstancesForTesting();
    if (savedHome_) {
        ::setenv("RIRIDODORI_HOME", savedHome_->c_str(), 1);
    } else {
        ::unsetenv("RIRIDODORI_HOME");
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
    MainQueueTest::TearDown();
}

void BackendTest::writeInfo(const std::optional<std::string>& name,
                            const std::optional<std::string>& shortVersion,
                            const std::optional<std::string>& version) {
    // Keys passed as nullopt are left out of the plist altogether.
    PlistDictionary info;
    if (name) {
        info["CFBundleName"] = *name;
    }
    if (shortVersion) {
        info["CFBundleShortVersionString"] = *shortVersion;
    }
    if (version) {
        info["CFBundleVersion"] = *version;
    }
    // A fresh bundle object: the bundle reads its information once.
    ASSERT_TRUE(platform::core::writePlistFileAtomically((home_ / "bundle" / "Info.plist").string(),
                                                         info, platform::core::PlistFormat::xml));
    bundle_ = std::make_unique<platform::core::Bundle>((home_ / "bundle").string());
}

WebServiceOptions BackendTest::scriptedOptions(WebServiceOptions base) {
    base.bundle = bundle_.get();
    // Queued replies move into the next session made and the queue is cleared, so a later session
    // starts with none; the handler is copied into each session.
    base.sessionFactory = [this](std::weak_ptr<platform::core::URLSessionDataDelegate> delegate) {
        auto made = std::make_shared<ScriptedURLSession>(std::move(delegate));
        for (auto& reply : replies_) {
            made->enqueue(std::move(reply));
        }
        replies_.clear();
        if (handler_) {
            made->setHandler(handler_);
        }
        // Each new session replaces the one kept, so requests() reads only the latest.
        session_ = made;
        return made;
    };
    return base;
}

std::shared_ptr<RiridodoriService> BackendTest::apiService(WebServiceOptions base) {
    return serviceFor(RiridodoriConfiguration::fromBaseURL(std::string(kAPIRoot)), std::move(base));
}

std::shared_ptr<RiridodoriService> BackendTest::serviceFor(RiridodoriConfiguration configuration,
                                                           WebServiceOptions base) {
    return RiridodoriService::create(std::move(configuration), scriptedOptions(std::move(base)));
}

std::vector<platform::core::URLRequest> BackendTest::requests() const {
    if (!session_) {
        return {};
    }
    return session_->requests();
}

platform::core::URLRequest BackendTest::onlyRequest() const {
    auto all = requests();
    if (all.size() != 1) {
        ADD_FAILURE() << "expected one request, got " << all.size();
        // After recording the failure, returns a request to an unused address so the test can
        // carry on.
        return platform::core::URLRequest(*platform::core::URL::fromString("http://none.test/"));
    }
    return all.front();
}

std::map<std::string, std::string> BackendTest::bodyOf(const platform::core::URLRequest& request) {
    std::map<std::string, std::string> members;
    if (!request.httpBody) {
        ADD_FAILURE() << "request without a body";
        return members;
    }
    auto object = platform::core::JsonValue::parse(*request.httpBody);
    if (!object || !object->isObject()) {
        ADD_FAILURE() << "body is not a JSON object: " << *request.httpBody;
        return members;
    }
    // Members that are not text are reported as failures and left out of the map.
    object->forEachMember([&](std::string_view key, const platform::core::JsonValue& value) {
        if (auto text = value.asString()) {
            members[std::string(key)] = *text;
        } else {
            ADD_FAILURE() << "body value of " << key << " is not text: " << value.toJsonString();
        }
    });
    return members;
}

}  // namespace riri::testing
