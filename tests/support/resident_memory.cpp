/*
 * Reads the process's memory use from Linux's /proc files and converts it to bytes.
 */
#include "tests/support/resident_memory.hpp"

#include <unistd.h>

#include <fstream>
#include <string>

namespace riri::test {

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0;
    std::size_t residentPages = 0;
    // statm's second field counts resident pages. Example: 2500 pages at 4096 bytes give 10240000
    // bytes.
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return residentPages * static_cast<std::size_t>(pageSize > 0 ? pageSize : 4096);
}

std::size_t anonymousResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "RssAnon:") {
            std::size_t kilobytes = 0;
            // RssAnon is given in kB; every other line is skipped up to its newline.
            return status >> kilobytes ? kilobytes * 1024 : 0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace riri::test
