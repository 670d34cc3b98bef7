/*
 * Reads the maker's addresses and store identifiers from the main bundle's Info values. Each
 * public getter reads one key through infoText; the web site getter also trims trailing slashes.
 */
#include "alerts/settings_configuration.hpp"

#include "platform/core/bundle.hpp"
#include "platform/core/property_list.hpp"

namespace riri::settings_configuration {

namespace {

// A missing key and a value that is not text both give an empty string, so callers cannot tell an
// absent key from an empty one.
std::string infoText(const char* key) {
    auto value = platform::core::Bundle::main().objectForInfoDictionaryKey(key);
    if (const auto* text = value ? value->get<std::string>() : nullptr) {
        return *text;
    }
    return {};
}

}  // namespace

std::string webSite() {
    std::string site = infoText("WebSiteAddress");
    // Every trailing slash is dropped, e.g. "x//" becomes "x"; a value made only of slashes ends
    // up empty.
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    return site;
}
std::string instagramUserName() {
    return infoText("InstagramUserName");
}
std::string headerCredits() {
    return infoText("SettingsHeaderCredits");
}
std::string appStoreIdentifier() {
    return infoText("AppStoreIdentifier");
}
std::string otherAppStoreIdentifier() {
    return infoText("OtherAppStoreIdentifier");
}
std::string facebookPageIdentifier() {
    return infoText("FacebookPageIdentifier");
}
std::string facebookPageAddress() {
    return infoText("FacebookPageAddress");
}

}  // namespace riri::settings_configuration
