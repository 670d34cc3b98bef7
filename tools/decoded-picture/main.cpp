// riri-decoded-picture <in.png> <out.argb>: writes a picture's decoded copy, shipped beside it
// in the resource folder so that a process maps the pixels instead of decoding them.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/graphics/decoded_image_cache.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: riri-decoded-picture <in.png> <out.argb>\n");
        return 2;
    }
    if (!platform::graphics::writeShippedDecodedImage(argv[1], argv[2])) {
        std::fprintf(stderr, "riri-decoded-picture: cannot decode %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    // A resource, readable by every user of an installation (the copy is written private).
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(argv[2],
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    error);
    return error ? 1 : 0;
}
