#pragma once

// How a host and its plug-in worker talk over the child's pipes. A request is a header (the
// operation's length as 4 bytes, the request's as 8) and the two texts, on the child's stdin.
// The reply comes on the reply descriptor as records of a kind byte and an 8-byte value: the
// pieces of the reply ('c', its length, then its bytes), then the end of the call ('e', 0
// replied or 1 refused).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::plugin::detail::worker {

inline constexpr char kPieceRecord = 'c';
inline constexpr char kEndRecord = 'e';

std::string requestFrame(const std::string& operation, const std::string& request);

enum class RequestRead { read, ended, refused };
/// The child's next request from stdin: ended when stdin ends between requests, refused for
/// one over the limits or cut short.
RequestRead readRequest(std::string& operation, std::string& request);

/// Writes one record to the reply descriptor; false when the host has gone.
bool writeRecord(char kind, std::uint64_t value, const char* bytes = nullptr);

/// The reply records as the host receives them, cut into the reply text.
class ReplyRecords {
  public:
    enum class State { reading, ended, tooLarge, malformed };

    /// Takes the next bytes; the reply may grow to `cap` bytes.
    State feed(const char* bytes, std::size_t count, std::string& reply, std::size_t cap);
    int endStatus() const { return endStatus_; }
    /// Bytes came after the end of the call, which no child of ours writes.
    bool trailing() const { return trailing_; }

  private:
    State state_ = State::reading;
    std::string header_;
    std::uint64_t pieceLeft_ = 0;
    int endStatus_ = 0;
    bool trailing_ = false;
};

}  // namespace platform::plugin::detail::worker
