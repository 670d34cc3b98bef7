// riri-basemap-pack shapes|places <in.geojson> <out.bin>: writes a base map file in the
// packed form the map reads at once.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/atomic_file.hpp"
#include "platform/map/base_map_places.hpp"
#include "platform/map/base_map_shapes.hpp"

// Exits with 2 for wrong usage, 1 when reading fails, nothing is found or writing fails, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: riri-basemap-pack shapes|places <in.geojson> <out.bin>\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const auto text = platform::core::readFileContents(argv[2]);
    if (!text) {
        std::fprintf(stderr, "riri-basemap-pack: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string packed;
    // An unknown kind leaves packed empty, so it is reported below as "no <kind>" rather than as a
    // usage error.
    if (kind == "shapes") {
        const auto shapes = platform::map::BaseMapShapes::fromGeoJSON(*text);
        // Input that yields no shapes or places produces no output file at all, rather than an
        // empty one.
        packed = shapes.empty() ? std::string() : shapes.packed();
    } else if (kind == "places") {
        const auto places = platform::map::BaseMapPlaces::fromGeoJSON(*text);
        packed = places.places().empty() ? std::string() : places.packed();
    }
    if (packed.empty()) {
        std::fprintf(stderr, "riri-basemap-pack: no %s in %s\n", argv[1], argv[2]);
        return 1;
    }
    // The file is written only once packing has produced data; a false return from the write ends
    // with code 1.
    if (!platform::core::writeFileAtomically(argv[3], packed)) {
        std::fprintf(stderr, "riri-basemap-pack: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
