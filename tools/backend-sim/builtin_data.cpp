/*
 * Builds the small built-in catalogue. A fixed table of rows, each an event placed some minutes
 * before a given instant, is turned into compact event JSON objects, and EventCatalogue::builtIn
 * parses those back through CatalogueEvent::fromCompact into a catalogue. A second function builds
 * the tsunami statements in their compact form, timed against the same instant. Every time is
 * relative, so a caller passes the clock's `now` and gets a catalogue whose newest event is seven
 * minutes old. Nothing is kept between calls.
 */
#include "tools/backend-sim/builtin_data.hpp"

#include <string>

#include "tools/backend-sim/event_catalogue.hpp"

namespace riri::sim {

namespace {

// One table entry. Text fields that may be empty ("" for cc, state, continent, geocode and
// related) are left out of the event object rather than written as empty strings; `minutesAgo`
// becomes "ot_epoch", `onWater` the 0/1 "onwater" member and `reviewCode` the "rs" member.
struct Row {
    double minutesAgo;
    const char* agency;
    const char* id;
    const char* place;
    double lat;
    double lon;
    double ma;
    const char* mt;
    double depth;
    const char* cc;  // "" for an event at sea outside any territory
    const char* state;
    const char* continent;
    const char* geocode;
    const char* fe;
    const char* reviewCode;
    bool onWater;
    const char* related;  // "" for none
};

// Spread over twelve days, every continent, three agencies, minor events included, so that
// each feed and each search has something to show.
constexpr Row kRows[] = {
    {7, "ingv", "38700101", "3 km SW Norcia (PG)", 42.771, 13.072, 2.4, "ML", 9.8, "IT", "PG",
     "|Europa", "Norcia", "CENTRAL ITALY", "1,0", false, ""},
    {42, "emsc", "1593042", "CRETE, GREECE", 35.214, 25.731, 4.1, "mb", 12.0, "GR", "", "|Europa",
     "Heraklion", "CRETE, GREECE", "0,1", false, ""},
    {95, "usgs", "us7000sim1", "120 km E of Hachinohe, Japan", 40.532, 142.913, 5.6, "mww", 35.0,
     "JP", "", "|Asia", "Hachinohe", "OFF EAST COAST OF HONSHU, JAPAN", "0,2", true,
     "1593051,38700099"},
    {130, "usgs", "nc7390001", "5 km NW of The Geysers, CA", 38.821, -122.813, 1.3, "md", 2.1, "US",
     "CA", "|Nordamerica", "The Geysers", "NORTHERN CALIFORNIA", "1,0", false, ""},
    {190, "ingv", "38700088", "Campi Flegrei (NA)", 40.829, 14.139, 1.8, "Md", 2.5, "IT", "NA",
     "|Europa", "Pozzuoli", "SOUTHERN ITALY", "0,2", false, ""},
    {300, "emsc", "1593031", "WESTERN TURKEY", 38.352, 27.141, 3.3, "ML", 8.0, "TR", "", "|Asia",
     "İzmir", "WESTERN TURKEY", "0,1", false, ""},
    {420, "usgs", "us7000sim2", "45 km W of Iquique, Chile", -20.213, -70.612, 6.4, "mww", 28.0,
     "CL", "", "|Sudamerica", "Iquique", "NEAR COAST OF NORTHERN CHILE", "0,2", true, "1593020"},
    {540, "usgs", "ak0239001", "42 km N of Anchorage, Alaska", 61.574, -149.901, 2.9, "ml", 45.0,
     "US", "AK", "|Nordamerica", "Wasilla", "SOUTHERN ALASKA", "0,2", false, ""},
    {660, "emsc", "1593017", "SOUTHERN IRAN", 27.803, 56.302, 4.6, "mb", 10.0, "IR", "", "|Asia",
     "Bandar Abbas", "SOUTHERN IRAN", "0,1", false, ""},
    {840, "ingv", "38700042", "Costa Calabra sud-orientale (Reggio di Calabria)", 37.902, 16.301,
     3.1, "ML", 24.0, "IT", "RC", "|Europa", "Bovalino", "SOUTHERN ITALY", "0,2", true, ""},
    {1080, "usgs", "us7000sim3", "Kermadec Islands region", -29.512, -177.204, 5.1, "mb", 40.0,
     "NZ", "", "|Oceania", "Raoul Island", "KERMADEC ISLANDS REGION", "0,2", true, ""},
    {1320, "usgs", "hv7400001", "6 km SW of Volcano, Hawaii", 19.398, -155.281, 2.1, "ml", 1.5,
     "US", "HI", "|Oceania", "Volcano", "HAWAII", "1,-", false, ""},
    {1620, "emsc", "1593005", "OAXACA, MEXICO", 16.203, -97.902, 4.4, "M", 18.0, "MX", "",
     "|Nordamerica", "Pinotepa Nacional", "OAXACA, MEXICO", "0,1", false, ""},
    {1980, "ingv", "38699990", "Tirreno Meridionale (MARE)", 39.104, 15.002, 3.7, "ML", 290.0, "",
     "", "", "", "SOUTHERN ITALY", "0,2", true, ""},
    {2400, "usgs", "us7000sim4", "30 km S of Yogyakarta, Indonesia", -7.981, 110.402, 5.3, "mww",
     90.0, "ID", "", "|Asia", "Yogyakarta", "JAVA, INDONESIA", "0,3", false, ""},
    {3060, "emsc", "1592990", "ICELAND", 63.902, -22.401, 3.0, "ML", 5.0, "IS", "", "|Europa",
     "Grindavík", "ICELAND", "0,1", false, ""},
    {3480, "ingv", "38699951", "Costa Marchigiana Anconetana", 43.702, 13.501, 2.6, "ML", 6.2, "IT",
     "AN", "|Europa", "Ancona", "CENTRAL ITALY", "0,2", true, ""},
    {4320, "usgs", "ci4000001", "3 km NE of Los Angeles, CA", 34.072, -118.272, 3.4, "ml", 12.0,
     "US", "CA", "|Nordamerica", "Los Angeles", "SOUTHERN CALIFORNIA", "0,2", false, ""},
    {5760, "usgs", "us7000sim5", "95 km NE of Neiafu, Tonga", -18.102, -173.301, 6.1, "mww", 110.0,
     "TO", "", "|Oceania", "Neiafu", "TONGA ISLANDS", "0,3", true, ""},
    {7200, "emsc", "1592950", "ADRIATIC SEA", 42.503, 16.202, 3.9, "ML", 10.0, "", "", "", "",
     "ADRIATIC SEA", "0,1", true, ""},
    {8640, "ingv", "38699800", "Etna (CT)", 37.751, 15.003, 2.2, "ML", 3.0, "IT", "CT", "|Europa",
     "Zafferana Etnea", "SICILY, ITALY", "0,2", false, ""},
    {11520, "usgs", "us7000sim6", "40 km W of Callao, Peru", -12.302, -77.503, 4.8, "mb", 48.0,
     "PE", "", "|Sudamerica", "Callao", "NEAR COAST OF PERU", "0,2", true, ""},
    {14400, "ingv", "38699700", "Appennino Umbro-Marchigiano", 43.004, 12.902, 4.2, "Mw", 8.5, "IT",
     "PG", "|Europa", "Nocera Umbra", "CENTRAL ITALY", "0,3", false, ""},
    {17280, "emsc", "1592900", "NORTHERN ALGERIA", 36.503, 3.602, 4.9, "mb", 10.0, "DZ", "",
     "|Africa", "Blida", "NORTHERN ALGERIA", "0,1", false, ""},
};

// Picks the event page by an exact, case-sensitive match on the agency. Any agency other than the
// first two, an unknown one included, gets the third site's address, and the id is appended
// without escaping.
std::string eventLink(const std::string& agency, const std::string& id) {
    if (agency == "ingv") {
        return "https://terremoti.ingv.it/event/" + id;
    }
    if (agency == "usgs") {
        return "https://earthquake.usgs.gov/earthquakes/eventpage/" + id;
    }
    return "https://www.emsc-csem.org/Earthquake/earthquake.php?id=" + id;
}

}  // namespace

// Walks kRows in table order, and minutesAgo rises down the table, so the objects come out newest
// first. `index` counts the rows so that the optional quality members can alternate.
std::vector<nlohmann::json> builtInEventObjects(double now) {
    std::vector<nlohmann::json> objects;
    int index = 0;
    for (const Row& row : kRows) {
        // "ot_epoch" is `now` less the row's minutes in seconds. For example, the row at 1320
        // minutes gives now - 79200.
        nlohmann::json event = {
            {"e_id", row.id},
            {"agency", row.agency},
            {"p", row.place},
            {"lat", row.lat},
            {"lon", row.lon},
            {"ma", row.ma},
            {"mt", row.mt},
            {"depth", row.depth},
            {"ot_epoch", now - row.minutesAgo * 60.0},
            {"rs", row.reviewCode},
            {"fe", row.fe},
            {"onwater", row.onWater ? 1 : 0},
            {"link", eventLink(row.agency, row.id)},
        };
        // `*row.cc` tests only the first character, so an empty string leaves the member out. The
        // two rows at sea get no cc, st, cnt or geocode.
        if (*row.cc) {
            event["cc"] = row.cc;
        }
        if (*row.state) {
            event["st"] = row.state;
        }
        if (*row.continent) {
            event["cnt"] = row.continent;
        }
        if (*row.geocode) {
            event["geocode"] = row.geocode;
        }
        // Only two rows name related events, as one comma-separated string.
        if (*row.related) {
            event["related"] = row.related;
        }
        // Location quality figures on every other event, so that both shapes are served.
        if (index % 2 == 0) {
            event["merr"] = 0.2;
            event["derr"] = 1200;
            event["herr"] = 800;
            // The counts and the population grow with the index. Index 0 gives 40, 20 and 150000,
            // and index 4 gives 44, 24 and 250000. Only even indices get them, so 12 of the 24
            // rows do.
            event["phc"] = 40 + index;
            event["stc"] = 20 + index;
            event["pop100"] = 150000 + 25000 * index;
        }
        objects.push_back(std::move(event));
        ++index;
    }
    return objects;
}

// Rows that CatalogueEvent::fromCompact rejects are dropped without notice, so the catalogue may
// hold fewer events than the table.
EventCatalogue EventCatalogue::builtIn(double now) {
    std::vector<CatalogueEvent> events;
    for (const auto& object : builtInEventObjects(now)) {
        if (auto event = CatalogueEvent::fromCompact(object)) {
            events.push_back(std::move(*event));
        }
    }
    return EventCatalogue(std::move(events));
}

// The lambda captures only `now`. Each statement carries its latitude and longitude as text, a
// fixed source and agency, and an epoch of `now` less its minutes in seconds.
std::vector<nlohmann::json> builtInTsunamiStatements(double now) {
    auto statement = [now](const char* id, const char* category, const char* description,
                           const char* title, const char* location, const char* lat,
                           const char* lon, const char* cc, double minutesAgo) {
        // The statement at 88 minutes comes seven minutes after the 95-minute event with the same
        // coordinates, and the one at 1072 comes eight minutes after the 1080-minute event.
        return nlohmann::json{
            {"eval", 1},
            {"e_id", id},
            {"cat", category},
            {"des", description},
            {"source", "PTWC"},
            {"agency", "noaa"},
            {"title", title},
            {"loc", location},
            {"lat", lat},
            {"lon", lon},
            {"cc", cc},
            {"link", "https://www.tsunami.gov/"},
            {"epoch", now - minutesAgo * 60.0},
        };
    };
    // Each one follows a large event of the built-in catalogue by a few minutes.
    return {
        statement("ptwc-sim-0004", "information",
                  "A tsunami is not expected. Small sea level changes may occur near the "
                  "epicentre.",
                  "Tsunami Information Statement", "OFF EAST COAST OF HONSHU, JAPAN", "40.532",
                  "142.913", "JP", 88),
        statement("ptwc-sim-0003", "threat",
                  "Hazardous tsunami waves are possible for coasts located within 300 km of the "
                  "epicentre.",
                  "Tsunami Threat Message", "NEAR COAST OF NORTHERN CHILE", "-20.213", "-70.612",
                  "CL", 413),
        statement("ptwc-sim-0002", "watch",
                  "Tsunami waves could reach nearby coasts; stay away from beaches until further "
                  "notice.",
                  "Tsunami Watch", "KERMADEC ISLANDS REGION", "-29.512", "-177.204", "NZ", 1072),
        statement("ptwc-sim-0001", "warning",
                  "Tsunami warning in effect for the coasts of Tonga. Move to higher ground.",
                  "Tsunami Warning", "TONGA ISLANDS", "-18.102", "-173.301", "TO", 5753),
    };
}

}  // namespace riri::sim
