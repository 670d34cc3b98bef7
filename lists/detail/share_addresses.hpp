#pragma once

#include <string>

namespace riri {

/// The maker's web site ("WebSiteAddress" of the application's information, without a final
/// slash); empty when the information lacks it.
std::string makerWebSite();
/// The web root of the event pages: the site's "/m/".
std::string eventPagesRoot();
/// The link of an event's web page: the root, "?e_id=" and the id encoded as a query value.
std::string eventPageLink(std::string_view eventID);
/// The static-map image of the share texts, centred on the point with a red marker.
std::string staticMapLink(double latitude, double longitude);

}  // namespace riri
