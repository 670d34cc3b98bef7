// Feeds arbitrary bytes through the GeoJSON reading, lenient and strict, and through the
// overlay loader's building of every overlay file kind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "maps/overlays/overlay_file_build.hpp"
#include "platform/map/geojson_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::string, 8> names{"boundaries",
                                                  "orogens",
                                                  "HoloceneVolcanoes_Smithsonian",
                                                  "nuclear",
                                                  "dams",
                                                  "Micro_Plates_and_Major_Fault_Zones",
                                                  "Plate_Interface",
                                                  "PleistoceneVolcanoes_Smithsonian"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto features = platform::map::GeoJSONDecoder::decode(bytes)) {
        for (const auto& feature : *features) {
            (void)feature.points();
            (void)feature.propertiesJson();
        }
    }
    (void)platform::map::GeoJSONDecoder::decodeStrict(bytes);
    // The length picks the file kind, so the bytes stay whole GeoJSON and each run builds one.
    const auto& name = names[size % names.size()];
    (void)riri::buildOverlayFile(name, bytes);
    return 0;
}
