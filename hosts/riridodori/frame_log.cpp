/*
 * Opens, and truncates, the file named by RIRIDODORI_FRAME_LOG, then appends one line per frame in
 * milliseconds. For example, 0.0123 seconds is written as 12.300, and the destructor closes the
 * file.
 */
#include "hosts/riridodori/frame_log.hpp"

#include <cstdlib>

namespace riri::host {

std::unique_ptr<FrameLog> FrameLog::fromEnvironment() {
    const char* path = std::getenv("RIRIDODORI_FRAME_LOG");
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "w");
    return file != nullptr ? std::make_unique<FrameLog>(file) : nullptr;
}

FrameLog::~FrameLog() {
    std::fclose(file_);
}

void FrameLog::record(double seconds) {
    std::fprintf(file_, "%.3f\n", seconds * 1000);
    // Read while the window runs.
    std::fflush(file_);
}

}  // namespace riri::host
