#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "model/record_text.hpp"
#include "platform/core/short_text.hpp"

namespace riri {

/// A block of memory that a reply's records or texts are made in.
struct MemoryBlock {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

/// Blocks of released replies are kept (a few, up to a limit) for the next replies, so that a
/// feed decoded every minute reuses memory that is already mapped instead of growing and
/// shrinking the heap of whatever thread decodes it. Thread-safe.
MemoryBlock takeWarmBlock(std::size_t minimumSize);
void giveBackWarmBlock(MemoryBlock block);

/// The texts of one reply's records, copied one after another into a few large blocks. The
/// texts it hands out stay valid while the arena lives.
class TextArena {
  public:
    /// `expectedBytes`: a guess of the texts' total size, the size of the first block.
    explicit TextArena(std::size_t expectedBytes);
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    /// A copy of `text` in the arena.
    RecordText text(std::string_view text) {
        // Stored texts start at even addresses: the low bit of a field marks owned texts.
        const std::size_t bytes = (RecordText::kOverhead + text.size() + 1) & ~std::size_t{1};
        if (bytes > left_ || text.size() > kLongestText) {
            return textInNewBlock(text);
        }
        std::byte* entry = next_;
        next_ += bytes;
        left_ -= bytes;
        RecordText::write(entry, text);
        return RecordText::viewing(entry);
    }

    /// `text` for a field whose few values recur from record to record (an agency, a country
    /// code): a text met lately is shared instead of copied again.
    RecordText recurringText(std::string_view text) {
        // Empty texts wrap around to the largest size and are copied as they are.
        if (text.size() - 1 < kLongestRecurring) {
            const std::byte* seen = recurring_[recurringSlot(text)];
            if (seen != nullptr && isStored(seen, text)) {
                return RecordText::viewing(seen);
            }
        }
        return newRecurringText(text);
    }

  private:
    static constexpr std::size_t kLongestText = std::size_t{1} << 30;
    static constexpr std::size_t kLongestRecurring = 32;
    static constexpr std::size_t kRecurringSlots = 64;
    static std::size_t recurringSlot(std::string_view text) {
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        return (text.size() * 29 + first * 7 + last) % kRecurringSlots;
    }
    RecordText textInNewBlock(std::string_view text);
    RecordText newRecurringText(std::string_view text);
    /// Whether the stored text at `entry` is `text`.
    static bool isStored(const std::byte* entry, std::string_view text) {
        std::uint32_t size = 0;
        std::memcpy(&size, entry, sizeof(size));
        return size == text.size() &&
               platform::core::sameShortText(reinterpret_cast<const char*>(entry + sizeof(size)),
                                             text.data(), text.size());
    }

    /// The last text stored per slot by recurringText.
    std::array<const std::byte*, kRecurringSlots> recurring_{};

    std::vector<MemoryBlock> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t held_ = 0;
    std::size_t expected_;
};

}  // namespace riri
