#include "model/record_memory.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace riri {

namespace {

/// Set once the pool is destroyed at exit: records that static objects still hold (a store,
/// the window's cells) are destroyed after it, and their blocks are then simply freed.
constinit std::atomic<bool> warmBlocksGone{false};

class WarmBlocks {
  public:
    WarmBlocks() = default;
    WarmBlocks(const WarmBlocks&) = delete;
    WarmBlocks& operator=(const WarmBlocks&) = delete;
    ~WarmBlocks() { warmBlocksGone.store(true); }

    MemoryBlock take(std::size_t minimumSize) {
        {
            std::lock_guard lock(mutex_);
            // The smallest kept block that fits and is not far larger than asked for, so that
            // a small reply does not pin a large block while it is held.
            auto best = idle_.end();
            for (auto it = idle_.begin(); it != idle_.end(); ++it) {
                if (it->size >= minimumSize && it->size <= minimumSize * 4 + kSmallBlock &&
                    (best == idle_.end() || it->size < best->size)) {
                    best = it;
                }
            }
            if (best != idle_.end()) {
                MemoryBlock block = std::move(*best);
                idle_.erase(best);
                idleBytes_ -= block.size;
                return block;
            }
        }
        MemoryBlock block;
        block.size = std::max(minimumSize, kSmallBlock);
        block.bytes = std::make_unique_for_overwrite<std::byte[]>(block.size);
        return block;
    }

    void giveBack(MemoryBlock block) {
        if (!block.bytes || block.size > kLargestKept) {
            return;
        }
        std::lock_guard lock(mutex_);
        // The oldest blocks make room for the newest, which match the replies of now.
        while (!idle_.empty() &&
               (idle_.size() >= kMaxIdle || idleBytes_ + block.size > kMaxIdleBytes)) {
            idleBytes_ -= idle_.front().size;
            retired_.push_back(std::move(idle_.front()));
            idle_.erase(idle_.begin());
        }
        if (idleBytes_ + block.size <= kMaxIdleBytes) {
            idleBytes_ += block.size;
            idle_.push_back(std::move(block));
        }
        // Freed after the lock would be nicer, but these are rare and few.
        retired_.clear();
    }

  private:
    static constexpr std::size_t kSmallBlock = std::size_t{64} << 10;
    static constexpr std::size_t kLargestKept = std::size_t{24} << 20;
    static constexpr std::size_t kMaxIdleBytes = std::size_t{32} << 20;
    static constexpr std::size_t kMaxIdle = 16;

    std::mutex mutex_;
    std::vector<MemoryBlock> idle_;
    std::vector<MemoryBlock> retired_;
    std::size_t idleBytes_ = 0;
};

/// Kept for the whole life of the process, never destroyed: records held by other statics
/// (the application's stores) are released during the program's exit, after a pool built
/// later than them would already be gone, and give their blocks back to it.
WarmBlocks& warmBlocks() {
    union Everlasting {
        WarmBlocks blocks;
        Everlasting() : blocks() {}
        ~Everlasting() {}
    };
    static Everlasting pool;
    return pool.blocks;
}

}  // namespace

MemoryBlock takeWarmBlock(std::size_t minimumSize) {
    if (warmBlocksGone.load()) {
        MemoryBlock block;
        block.size = minimumSize;
        block.bytes = std::make_unique_for_overwrite<std::byte[]>(minimumSize);
        return block;
    }
    return warmBlocks().take(minimumSize);
}

void giveBackWarmBlock(MemoryBlock block) {
    if (warmBlocksGone.load()) {
        return;  // the block frees itself
    }
    warmBlocks().giveBack(std::move(block));
}

TextArena::TextArena(std::size_t expectedBytes) : expected_(expectedBytes) {}

TextArena::~TextArena() {
    for (MemoryBlock& block : blocks_) {
        giveBackWarmBlock(std::move(block));
    }
}

RecordText TextArena::textInNewBlock(std::string_view text) {
    if (text.size() > kLongestText) {
        throw std::length_error("record text too long");
    }
    const std::size_t bytes = (RecordText::kOverhead + text.size() + 1) & ~std::size_t{1};
    // Each new block holds at least half of what the arena holds so far: few blocks.
    const std::size_t wanted = std::max({bytes, expected_, held_ / 2});
    blocks_.push_back(takeWarmBlock(wanted));
    next_ = blocks_.back().bytes.get();
    left_ = blocks_.back().size;
    held_ += left_;
    return this->text(text);
}

RecordText TextArena::newRecurringText(std::string_view text) {
    RecordText made = this->text(text);
    if (!text.empty() && text.size() <= kLongestRecurring) {
        // Texts of the arena are never owned: the field is the entry's address.
        recurring_[recurringSlot(text)] = reinterpret_cast<const std::byte*>(made.bits_);
    }
    return made;
}

}  // namespace riri
