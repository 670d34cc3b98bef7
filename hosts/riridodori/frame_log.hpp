#pragma once

#include <cstdio>
#include <memory>

namespace riri::host {

/// A log of the time each frame of the window took (its input, the main queue's work, the
/// drawing and the upload), one line of milliseconds per frame, for measuring the window as a
/// person uses it. Kept only when RIRIDODORI_FRAME_LOG names a file.
class FrameLog {
  public:
    /// The log the environment asks for; none when it asks for none (or the file cannot be
    /// opened).
    static std::unique_ptr<FrameLog> fromEnvironment();
    explicit FrameLog(std::FILE* file) : file_(file) {}
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void record(double seconds);

  private:
    std::FILE* file_;
};

}  // namespace riri::host
