#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace riri::bench {

/// A kilobyte figure of this process's status ("VmRSS:", "VmHWM:"), or -1 when absent.
inline long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
        }
    }
    return -1;
}

}  // namespace riri::bench
