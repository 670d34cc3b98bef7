// riri-screen-check --strings en.json FILE_OR_FOLDER...: checks every screen dump (*.json) and
// prints one line per fault, "screen: kind: where: detail"; exits 1 when it found any.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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
        std::fprintf(stderr, "usage: riri-screen-check --strings en.json FILE_OR_FOLDER...\n");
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
        for (const auto& fault : findScreenFaults(dump, english)) {
            ++faults;
            std::printf("%s: %s: %s: %s\n", file.stem().c_str(), kindName(fault.kind),
                        fault.where.c_str(), fault.detail.c_str());
        }
    }
    std::fprintf(stderr, "riri-screen-check: %d screen(s), %d fault(s)\n", screens, faults);
    return faults == 0 ? 0 : 1;
}
