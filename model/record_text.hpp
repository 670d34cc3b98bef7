#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace riri {

class TextArena;

/// A text field of a record, one pointer wide. The text either belongs to the field (a copy
/// on the heap, for records made one at a time) or lies in the text arena of the reply whose
/// records share one block of memory; then it lives as long as that block, which every record
/// of the reply keeps alive. Texts are stored with their length before them and a NUL after.
class RecordText {
  public:
    /// The empty text.
    RecordText() noexcept = default;
    /// A copy of `text`, owned by this field.
    RecordText(std::string_view text);  // NOLINT: texts convert implicitly, as std::string does
    RecordText(const char* text) : RecordText(std::string_view(text)) {}
    RecordText(const std::string& text) : RecordText(std::string_view(text)) {}
    RecordText(const RecordText& other);
    RecordText(RecordText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    RecordText& operator=(const RecordText& other);
    // Inline always: decoders assign several texts to every record of a reply.
    [[gnu::always_inline]] RecordText& operator=(RecordText&& other) noexcept {
        if (this != &other) {
            release();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    ~RecordText() {
        if (isOwned()) {
            release();
        }
    }

    std::string_view view() const noexcept;
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    const char* c_str() const noexcept { return data(); }
    const char* data() const noexcept;
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const RecordText& a, const RecordText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const RecordText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const RecordText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const RecordText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const RecordText& text);

    /// Bytes of a stored text beyond its own: the length before it and the NUL after it.
    static constexpr std::size_t kOverhead = sizeof(std::uint32_t) + 1;

    /// Whether the text belongs to this field (a copy on the heap).
    bool isOwned() const noexcept { return (bits_ & kOwned) != 0; }

  private:
    friend class TextArena;
    friend class OptionalText;
    static constexpr std::uintptr_t kOwned = 1;
    /// Writes `text` as a stored text at `entry` (kOverhead + size bytes, 2-byte aligned).
    static void write(std::byte* entry, std::string_view text) noexcept {
        const auto size = static_cast<std::uint32_t>(text.size());
        std::memcpy(entry, &size, sizeof(size));
        if (size != 0) {
            std::memcpy(entry + sizeof(size), text.data(), size);
        }
        entry[sizeof(size) + size] = std::byte{0};
    }
    /// A field that views a stored text it does not own.
    static RecordText viewing(const std::byte* entry) noexcept {
        RecordText text;
        text.bits_ = reinterpret_cast<std::uintptr_t>(entry);
        return text;
    }
    bool isNull() const noexcept { return bits_ == 0; }
    const std::byte* entry() const noexcept;
    /// Frees an owned text; the field is empty afterwards.
    void release() noexcept {
        if (isOwned()) {
            freeOwned();
        }
        bits_ = 0;
    }
    void freeOwned() noexcept;

    std::uintptr_t bits_ = 0;  ///< the stored text's address, with kOwned set when owned
};

/// The stored empty text that present empty texts point to, so that no empty text allocates.
alignas(4) inline constexpr std::byte kEmptyTextEntry[RecordText::kOverhead]{};

/// An optional text field, as std::optional<std::string> reads and writes, one pointer wide.
class OptionalText {
  public:
    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept {}  // NOLINT: as std::optional
    OptionalText(std::string_view text) : text_(text) {}
    OptionalText(const char* text) : text_(text) {}
    OptionalText(const std::string& text) : text_(text) {}
    // Inline: a decoder sets several optional texts of every record.
    OptionalText(RecordText text) noexcept : text_(std::move(text)) {
        if (text_.isNull()) {
            text_.bits_ = reinterpret_cast<std::uintptr_t>(&kEmptyTextEntry[0]);
        }
    }
    OptionalText(const std::optional<std::string>& text);
    OptionalText(const std::optional<std::string_view>& text);
    OptionalText(const OptionalText&) = default;
    OptionalText(OptionalText&&) noexcept = default;
    OptionalText& operator=(const OptionalText&) = default;
    // Inline always, as RecordText's.
    [[gnu::always_inline]] OptionalText& operator=(OptionalText&& other) noexcept {
        text_ = std::move(other.text_);
        return *this;
    }

    explicit operator bool() const noexcept { return !text_.isNull(); }
    bool has_value() const noexcept { return !text_.isNull(); }
    /// The text; only when present.
    const RecordText& operator*() const noexcept { return text_; }
    const RecordText* operator->() const noexcept { return &text_; }
    std::string value_or(std::string_view fallback) const;
    /// The text as a view, or none.
    std::optional<std::string_view> view() const;
    void reset() noexcept { text_ = RecordText(); }

    friend bool operator==(const OptionalText& a, const OptionalText& b) noexcept {
        return a.has_value() == b.has_value() && a.text_ == b.text_;
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a; }
    friend bool operator==(const OptionalText& a, std::string_view b) noexcept {
        return a && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const char* b) noexcept {
        return a && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const std::string& b) noexcept {
        return a && a.text_ == b;
    }
    friend bool operator==(const OptionalText& a, const std::optional<std::string>& b) noexcept {
        return b ? a == *b : !a;
    }
    friend std::ostream& operator<<(std::ostream& out, const OptionalText& text);

  private:
    RecordText text_;  ///< null when absent
};

}  // namespace riri
