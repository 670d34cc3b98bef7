// Links of the application's scheme, links with an event id in the query, and browsing
// activities (universal links): each leaves its target for the screens.

#include "app/app_singleton.hpp"
#include "app/generic_app_delegate.hpp"
#include "app/link_checks.hpp"
#include "app/pending_actions.hpp"
#include "app/shell_helpers.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/url.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

// Gives an empty map for a URL that does not parse or has no query; otherwise every '&'-separated
// item is read, and for a repeated name the last item wins, so "a=1&a=3" gives a=3.
std::map<std::string, std::string> GenericAppDelegate::queryParameters(const std::string& url) {
    std::map<std::string, std::string> parameters;
    const auto parsed = core::URL::fromString(url);
    if (!parsed || !parsed->percentEncodedQuery()) {
        return parameters;
    }
    // Split while still encoded, so a percent-encoded '&' or '=' inside a name or value stays part
    // of that text after decoding.
    std::string_view query = *parsed->percentEncodedQuery();
    while (true) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const auto equals = item.find('=');
        auto decode = [](std::string_view text) {
            // Text whose percent-decoding fails is kept exactly as it appeared.
            return core::removingPercentEncoding(text).value_or(std::string(text));
        };
        const std::string name = decode(item.substr(0, equals));
        // An item without '=' removes any earlier value of that name: "a=1&a" leaves no a.
        if (equals == std::string_view::npos) {
            parameters.erase(name);
        } else {
            parameters[name] = decode(item.substr(equals + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return parameters;
}

bool GenericAppDelegate::openURL(const std::string& url) {
    return handleOpenURL(url);
}

bool GenericAppDelegate::handleOpenURL(const std::string& url) {
    const auto parameters = queryParameters(url);
    if (auto id = parameters.find("e_id"); id != parameters.end()) {
        openEvent(id->second);
        return true;
    }
    const auto parsed = core::URL::fromString(url);
    if (!parsed) {
        return false;
    }
    const auto host = parsed->host();
    const std::string path = parsed->path();
    // A host without a code or id after it names nothing, and is ignored.
    if (host == "country" && path.size() > 1) {
        // substr(1) drops only the leading slash: path "/IT" gives "IT", and "/a/b" gives "a/b"
        // for selectCountry's check to judge.
        selectCountry(path.substr(1));
    } else if (host == "event" && path.size() > 1) {
        openEvent(path.substr(1));
    }
    // Also reached after a country or event was handled.
    return false;
}

bool GenericAppDelegate::continueUserActivity(const ui::UserActivity& activity) {
    // Every path returns true; only a web-browsing activity carrying a URL whose path is exactly
    // "/m" is read, and then only for its e_id.
    if (activity.activityType != ui::UserActivity::kBrowsingWeb || !activity.webpageURL) {
        return true;
    }
    const auto parsed = core::URL::fromString(*activity.webpageURL);
    if (!parsed || parsed->path() != "/m") {
        return true;
    }
    const auto parameters = queryParameters(*activity.webpageURL);
    if (auto id = parameters.find("e_id"); id != parameters.end()) {
        openEvent(id->second);
    }
    return true;
}

void GenericAppDelegate::openEvent(const std::string& id) {
    // An id that fails the check changes nothing: no launch time, no pending event and no tab
    // change.
    if (!isAcceptableEventId(id)) {
        core::logWarning("links", "dropping a link's event id that is not an id");
        return;
    }
    AppSingleton::shared().setUserAppLaunchStored(core::Clock::current().now());
    pendingAPNSEvent = id;
    PendingActions::shared().setPendingAPNSEvent(id);
    // The agency is the id up to its first '.': "ab.123" gives "ab"; with no '.', find returns
    // npos and the whole id is kept.
    pendingAPNSEventAgency = id.substr(0, id.find('.'));
    // A tablet resets the stored map filter to 0; a phone switches to the first tab, which
    // selectTab skips when the root is not a tab controller.
    if (isTablet()) {
        defaults->set("Settings.map.filter", std::int64_t{0});
    } else {
        selectTab(0);
    }
}

void GenericAppDelegate::selectCountry(const std::string& code) {
    // Checked with the same test as event ids before any default is written.
    if (!isAcceptableEventId(code)) {
        core::logWarning("links", "dropping a link's country code that is not a code");
        return;
    }
    defaults->set("Settings.map.worldlistcountry", code);
    defaults->set("Settings.map.worldlistcountry_long", regionName(code));
    // Runs after both country defaults are stored.
    setCountryQuickAction();
    if (isTablet()) {
        defaults->set("Settings.map.filter", std::int64_t{0});
    }
}

}  // namespace riri
