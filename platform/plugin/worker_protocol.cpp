/*
 * Frames the host's requests to its worker child and the child's reply records, in both
 * directions. The host builds a request with requestFrame and writes it to the child's stdin; the
 * child reads it back with readRequest and answers with writeRecord on the reply descriptor. The
 * host passes whatever bytes arrive to ReplyRecords::feed, which keeps a partial header and the
 * unread rest of a piece between calls, so a read may split records anywhere. Lengths are copied
 * raw with memcpy, so both ends must share the machine's byte order.
 */
#include "platform/plugin/worker_protocol.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/plugin/child_process.hpp"

namespace platform::plugin::detail::worker {

namespace {

// A 4-byte operation length, then an 8-byte request length.
constexpr std::size_t kRequestHeader = 12;
// One kind byte, then an 8-byte value.
constexpr std::size_t kRecordHeader = 9;
/// Operation names are words; a longer one is no request of ours.
constexpr std::uint32_t kLongestOperation = 4096;

/// Reads exactly `size` bytes of stdin; false at its end or on an error.
bool readExactly(char* into, std::size_t size) {
    // Short reads are resumed and EINTR is retried. End of input and every other error give false
    // alike.
    while (size > 0) {
        const ssize_t count = ::read(STDIN_FILENO, into, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        into += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

// For example, operation "draw" with request "{}" gives 18 bytes: a 12-byte header holding 4 and
// 2, then the two texts.
std::string requestFrame(const std::string& operation, const std::string& request) {
    const auto operationLength = static_cast<std::uint32_t>(operation.size());
    const auto requestLength = static_cast<std::uint64_t>(request.size());
    std::string frame(kRequestHeader, '\0');
    std::memcpy(frame.data(), &operationLength, sizeof operationLength);
    std::memcpy(frame.data() + sizeof operationLength, &requestLength, sizeof requestLength);
    frame += operation;
    frame += request;
    return frame;
}

RequestRead readRequest(std::string& operation, std::string& request) {
    std::array<char, kRequestHeader> header{};
    // Any failure here, even a header cut part way, counts as the host ending between requests.
    if (!readExactly(header.data(), header.size())) {
        return RequestRead::ended;
    }
    std::uint32_t operationLength = 0;
    std::uint64_t requestLength = 0;
    std::memcpy(&operationLength, header.data(), sizeof operationLength);
    std::memcpy(&requestLength, header.data() + sizeof operationLength, sizeof requestLength);
    // Both lengths are checked before the strings are sized, so a header over the limits allocates
    // nothing.
    if (operationLength > kLongestOperation || requestLength > kLargestPluginRequest) {
        core::logError("plug-in", "a request larger than the limit of ", kLargestPluginRequest,
                       " bytes");
        return RequestRead::refused;
    }
    operation.assign(operationLength, '\0');
    request.assign(static_cast<std::size_t>(requestLength), '\0');
    // A body cut short is refused, and serveHost then exits the child as unloadable.
    return readExactly(operation.data(), operation.size()) &&
                   readExactly(request.data(), request.size())
               ? RequestRead::read
               : RequestRead::refused;
}

// The bytes that follow the header number `value`. For example, a piece "hello" is 'c', 5 as 8
// bytes, then 5 bytes: 14 in all. An end record sends no bytes.
bool writeRecord(char kind, std::uint64_t value, const char* bytes) {
    std::array<char, kRecordHeader> header{};
    header[0] = kind;
    std::memcpy(header.data() + 1, &value, sizeof value);
    return writeAll(kReplyDescriptor, header.data(), header.size()) &&
           (bytes == nullptr || writeAll(kReplyDescriptor, bytes, value));
}

ReplyRecords::State ReplyRecords::feed(const char* bytes, std::size_t count, std::string& reply,
                                       std::size_t cap) {
    while (count > 0 && state_ == State::reading) {
        if (pieceLeft_ > 0) {
            // Bytes inside a piece go to the reply until the piece's length has been consumed.
            const auto taken = static_cast<std::size_t>(
                std::min<std::uint64_t>(pieceLeft_, static_cast<std::uint64_t>(count)));
            reply.append(bytes, taken);
            pieceLeft_ -= taken;
            bytes += taken;
            count -= taken;
            continue;
        }
        // A header may arrive in several reads, so header_ gathers up to 9 bytes before it is
        // read.
        const std::size_t taken = std::min(count, kRecordHeader - header_.size());
        header_.append(bytes, taken);
        bytes += taken;
        count -= taken;
        if (header_.size() < kRecordHeader) {
            break;
        }
        std::uint64_t value = 0;
        std::memcpy(&value, header_.data() + 1, sizeof value);
        const char kind = header_[0];
        header_.clear();
        if (kind == kPieceRecord) {
            // Appended pieces never take the reply past cap, so the room left cannot wrap. For
            // example, with cap 100 and reply 90, a 20-byte piece is too large.
            if (value > cap - reply.size()) {
                state_ = State::tooLarge;
            }
            pieceLeft_ = value;
        } else if (kind == kEndRecord && value <= 1) {
            endStatus_ = static_cast<int>(value);
            state_ = State::ended;
        } else {
            state_ = State::malformed;
        }
    }
    // Bytes left after the end record are flagged, and the host then stops the child instead of
    // reusing it.
    if (state_ == State::ended && count > 0) {
        trailing_ = true;
    }
    return state_;
}

}  // namespace platform::plugin::detail::worker
