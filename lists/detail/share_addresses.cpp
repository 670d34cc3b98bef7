/*
 * Builds the web addresses used when sharing an event: the maker's site from the application's
 * information with final slashes removed, the event-page root and each event's page link built on
 * that site, and the address of a static-map image centred on a point.
 */
#include "lists/detail/share_addresses.hpp"

#include "platform/core/bundle.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/property_list.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;

std::string makerWebSite() {
    auto value = core::Bundle::main().objectForInfoDictionaryKey("WebSiteAddress");
    const auto* text = value ? value->get<std::string>() : nullptr;
    std::string site = text ? *text : std::string();
    // Every final slash is removed, so a site ending in "//" still gets exactly one slash before
    // the "m/" that eventPagesRoot adds.
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    return site;
}

std::string eventPagesRoot() {
    return makerWebSite() + "/m/";
}

std::string eventPageLink(std::string_view eventID) {
    // The id is a value of the query, whatever characters it holds.
    return eventPagesRoot() + "?e_id=" + core::encodeQueryValue(eventID);
}

std::string staticMapLink(double latitude, double longitude) {
    return "http://maps.googleapis.com/maps/api/staticmap?" +
           core::formatText(
               "center=%.6f,%.6f&zoom=%d&size=290x150&maptype=mobile&markers=color:"
               "red|label:|%.6f,%.6f&sensor=false",
               {latitude, longitude, 6, latitude, longitude});
}

}  // namespace riri
