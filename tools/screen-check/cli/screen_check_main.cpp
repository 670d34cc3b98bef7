// riri-screen-check --strings en.json [--advisory KIND]... FILE_OR_FOLDER...: checks every
// screen dump (*.json) and prints one line per fault, "screen: kind: where: detail"; exits 1
// when it found any, other than those of the advisory kinds ("low contrast"), which it only
// prints. The picture beside a dump (the same name, .png) is looked at too.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/screen-check/screen_faults.hpp"

namespace fs = std::filesystem;
using namespace riri::screencheck;

namespace {

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

/// Dumps hold a "class" at their root; the folder's other JSON files (a host's entry
/// descriptions, the widget's timeline) are not screens.
bool isScreenDump(const nlohmann::json& value) {
    return value.is_object() && value.contains("class") && value.contains("frame");
}

}  // namespace

int main(int argc, char** argv) {
    StringTable english;
    std::set<fs::path> files;
    std::set<ScreenFault::Kind> advisory;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strings") == 0 && i + 1 < argc) {
            const auto table = readJson(argv[++i]);
            if (!table.is_object()) {
                std::fprintf(stderr, "riri-screen-check: cannot read the string table %s\n",
                             argv[i]);
                return 2;
            }
            for (const auto& [key, value] : table.items()) {
                if (value.is_string()) {
                    english[key] = value.get<std::string>();
                }
            }
        } else if (std::strcmp(argv[i], "--advisory") == 0 && i + 1 < argc) {
            const auto kind = kindNamed(argv[++i]);
            if (!kind) {
                std::fprintf(stderr, "riri-screen-check: no fault kind \"%s\"\n", argv[i]);
                return 2;
            }
            advisory.insert(*kind);
        } else if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i])) {
                if (entry.path().extension() == ".json") {
                    files.insert(entry.path());
                }
            }
        } else {
            files.insert(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(
            stderr,
            "usage: riri-screen-check --strings en.json [--advisory KIND]... FILE_OR_FOLDER...\n");
        return 2;
    }
    int faults = 0;
    int screens = 0;
    for (const auto& file : files) {
        const auto dump = readJson(file);
        if (!isScreenDump(dump)) {
            continue;
        }
        ++screens;
        std::optional<ScreenPixels> pixels;
        if (auto png = fs::path(file).replace_extension(".png");
            fs::exists(png) && dump["frame"].is_array() && dump["frame"].size() == 4) {
            pixels = ScreenPixels::fromPNG(png, dump["frame"][2].get<double>());
        }
        for (const auto& fault : findScreenFaults(dump, english, pixels ? &*pixels : nullptr)) {
            if (advisory.count(fault.kind) == 0) {
                ++faults;
            }
            std::printf("%s: %s: %s: %s\n", file.stem().c_str(), kindName(fault.kind),
                        fault.where.c_str(), fault.detail.c_str());
        }
    }
    std::fprintf(stderr, "riri-screen-check: %d screen(s), %d fault(s)\n", screens, faults);
    return faults == 0 ? 0 : 1;
}
