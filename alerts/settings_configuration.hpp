#pragma once

#include <string>

// The maker's addresses and identifiers that the settings screens link to, read from the
// main bundle's Info values (empty when a value is missing).
namespace riri::settings_configuration {

/// The product's web site, without a final "/" ("WebSiteAddress").
std::string webSite();
/// The maker's user name on the photo-sharing network ("InstagramUserName").
std::string instagramUserName();
/// The credit line under the settings' first header ("SettingsHeaderCredits").
std::string headerCredits();
/// This application's store identifier ("AppStoreIdentifier").
std::string appStoreIdentifier();
/// Another application of the maker ("OtherAppStoreIdentifier").
std::string otherAppStoreIdentifier();
/// The maker's social page: its numeric identifier and web address
/// ("FacebookPageIdentifier", "FacebookPageAddress").
std::string facebookPageIdentifier();
std::string facebookPageAddress();

}  // namespace riri::settings_configuration
