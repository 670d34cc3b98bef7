// Writes the fifteen event marker icons as "<name>@3x.png" into the folder given (the
// application's resources/images), drawn by the same code the maps use.
#include <cstdio>
#include <filesystem>

#include "maps/annotations/event_icon_artwork.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const auto age :
         {riri::EventAgeClass::recent, riri::EventAgeClass::past, riri::EventAgeClass::historic}) {
        for (const int magnitude : {5, 4, 3, 2, 0}) {
            const auto image = riri::eventIconArtwork(age, magnitude, 3);
            const auto path = folder / (riri::eventMarkerIconName(age, magnitude) + "@3x.png");
            if (!image || !image->writePNG(path)) {
                std::fprintf(stderr, "could not write %s\n", path.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
