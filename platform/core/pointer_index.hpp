#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::core {

/// Positions of objects known by their address, in one open table: a screen that takes tens
/// of thousands of objects at once would otherwise allocate a node for each (a fifth of the
/// wait for a map of 50,000 markers). Entries are only added; clear() starts over.
template <class T>
class PointerIndex {
  public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// Room for `count` entries without growing.
    void reserve(std::size_t count) {
        if (count > capacityFor(slots_.size())) {
            rehash(slotsFor(count));
        }
    }

    /// Adds `key` at `position` unless it is there already; whether it was added. `key` is
    /// not null.
    bool insert(const T* key, std::size_t position) {
        assert(key != nullptr);
        if (size_ + 1 > capacityFor(slots_.size())) {
            rehash(slotsFor(size_ + 1));
        }
        Slot& slot = slots_[slotOf(key)];
        if (slot.key == key) {
            return false;
        }
        slot = {key, position};
        ++size_;
        return true;
    }

    std::optional<std::size_t> find(const T* key) const {
        if (key == nullptr || slots_.empty()) {
            return std::nullopt;
        }
        const Slot& slot = slots_[slotOf(key)];
        return slot.key == key ? std::optional(slot.position) : std::nullopt;
    }

    bool contains(const T* key) const { return find(key).has_value(); }

    /// Forgets every entry (the table keeps its room).
    void clear() {
        slots_.assign(slots_.size(), Slot{});
        size_ = 0;
    }

  private:
    struct Slot {
        const T* key = nullptr;
        std::size_t position = 0;
    };

    /// At most half the slots hold an entry, so that a probe ends soon.
    static std::size_t capacityFor(std::size_t slots) { return slots / 2; }
    static std::size_t slotsFor(std::size_t count) {
        return std::bit_ceil(std::max<std::size_t>(16, 2 * count));
    }

    /// The slot that holds `key`, or the free one where it goes.
    std::size_t slotOf(const T* key) const {
        const std::size_t mask = slots_.size() - 1;
        // Fibonacci hashing, the product's top bits: addresses share their low and high bits.
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        const int bits = std::countr_zero(slots_.size());
        std::size_t slot =
            static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (slots_[slot].key != nullptr && slots_[slot].key != key) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    void rehash(std::size_t slotCount) {
        std::vector<Slot> old(slotCount);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.key != nullptr) {
                slots_[slotOf(slot.key)] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace platform::core
