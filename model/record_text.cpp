/*
 * Implements the heap side of RecordText and the conversions of OptionalText. An owned text is one
 * heap block laid out by write (length, bytes, NUL), and its address is kept with the low bit set.
 * Arena texts and the shared empty entry carry no mark, so copying them copies only the address,
 * while copying an owned text allocates a new block. entry() reads a null field as the stored
 * empty text, so view() and data() work on default fields too.
 */
#include "model/record_text.hpp"

#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace riri {

RecordText::RecordText(std::string_view text) {
    if (text.empty()) {
        // An empty text points at the shared entry rather than null, so it allocates nothing and
        // still counts as present for OptionalText.
        bits_ = reinterpret_cast<std::uintptr_t>(&kEmptyTextEntry[0]);
        return;
    }
    // The length must fit the 32-bit size field together with the overhead.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - kOverhead) {
        throw std::length_error("record text too long");
    }
    // Heap blocks are aligned far beyond 2 bytes, which leaves the low bit for the mark.
    auto block = std::make_unique_for_overwrite<std::byte[]>(kOverhead + text.size());
    write(block.get(), text);
    bits_ = reinterpret_cast<std::uintptr_t>(block.release()) | kOwned;
}

RecordText::RecordText(const RecordText& other) : bits_(other.bits_) {
    // bits_ is cleared before the deep copy, because the move assignment releases the current
    // value and would otherwise free the other field's block.
    if ((other.bits_ & kOwned) != 0) {
        bits_ = 0;
        *this = RecordText(other.view());
    }
}

RecordText& RecordText::operator=(const RecordText& other) {
    // The copy is built before the move assignment frees this field's old owned text.
    if (this != &other) {
        *this = RecordText(other);
    }
    return *this;
}

void RecordText::freeOwned() noexcept {
    // The unique_ptr takes the address with the mark cleared and frees the block when it leaves
    // scope.
    std::unique_ptr<std::byte[]> owned(reinterpret_cast<std::byte*>(bits_ & ~kOwned));
}

const std::byte* RecordText::entry() const noexcept {
    return bits_ == 0 ? &kEmptyTextEntry[0] : reinterpret_cast<const std::byte*>(bits_ & ~kOwned);
}

std::string_view RecordText::view() const noexcept {
    const std::byte* at = entry();
    std::uint32_t size = 0;
    // memcpy is used because entries are only 2-byte aligned.
    std::memcpy(&size, at, sizeof(size));
    return {reinterpret_cast<const char*>(at + sizeof(size)), size};
}

const char* RecordText::data() const noexcept {
    return reinterpret_cast<const char*>(entry() + sizeof(std::uint32_t));
}

std::ostream& operator<<(std::ostream& out, const RecordText& text) {
    return out << text.view();
}

OptionalText::OptionalText(const std::optional<std::string>& text) {
    if (text) {
        // An empty string still gives a present text, which points at the shared empty entry.
        text_ = RecordText(*text);
    }
}

OptionalText::OptionalText(const std::optional<std::string_view>& text) {
    if (text) {
        text_ = RecordText(*text);
    }
}

std::string OptionalText::value_or(std::string_view fallback) const {
    return std::string(has_value() ? text_.view() : fallback);
}

std::optional<std::string_view> OptionalText::view() const {
    if (!has_value()) {
        return std::nullopt;
    }
    return text_.view();
}

std::ostream& operator<<(std::ostream& out, const OptionalText& text) {
    if (!text) {
        // Absent and empty texts print differently: "(absent)" versus "".
        return out << "(absent)";
    }
    return out << '"' << text->view() << '"';
}

}  // namespace riri
