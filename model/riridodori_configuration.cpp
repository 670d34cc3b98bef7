/*
 * Builds backend request descriptions. fromBaseURL parses an optional root text and falls back to
 * the backend host, then sets the feed file and progress name. The private constructor also opens
 * the app-group suite.
 */
#include "model/riridodori_configuration.hpp"

#include <string_view>
#include <utility>

#include "model/app_group.hpp"
#include "model/constants.hpp"

namespace riri {

namespace {

platform::core::URL bareBackendHost() {
    if (auto root = platform::core::URL::fromString(backendRootURL())) {
        return *root;
    }
    // The configured roots are validated; this is the stand-in's own address.
    return *platform::core::URL::fromString("http://" + std::string(defaultBackendHost));
}

}  // namespace

RiridodoriConfiguration::RiridodoriConfiguration(platform::core::URL root)
    : baseURL(std::move(root)),
      sharedDefaults_(platform::core::UserDefaults::suite(appGroupSuiteName)) {}

RiridodoriConfiguration RiridodoriConfiguration::fromBaseURL(
    const std::optional<std::string>& baseURL, std::optional<std::string> datafile,
    std::optional<std::string> progressNotification) {
    std::optional<platform::core::URL> root;
    if (baseURL) {
        root = platform::core::URL::fromString(*baseURL);
    }
    // A given text that fails to parse ends in the same fallback as no text at all.
    RiridodoriConfiguration configuration(root ? std::move(*root) : bareBackendHost());
    configuration.datafile = std::move(datafile);
    configuration.progressNotification = std::move(progressNotification);
    return configuration;
}

}  // namespace riri
