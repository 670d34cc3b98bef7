#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::core {

/// An immutable JSON value, owning (it keeps its parsed document alive) and cheap to copy.
/// Texts are views into the document, valid while any value of that document lives.
class JsonValue {
  public:
    enum class Kind { null, boolean, integer, floating, text, array, object };

    /// A null value that belongs to no document.
    JsonValue();

    /// Parses UTF-8 JSON text; none when the bytes are not one well-formed JSON value. A text
    /// whose only faults are bad characters (bytes that are not UTF-8, escapes of lone
    /// surrogates) is read with each of them replaced by U+FFFD.
    static std::optional<JsonValue> parse(std::string_view json);
    /// The same for a text kept in a buffer: when the buffer's spare capacity holds at least
    /// kParsePadding bytes, the text is read in place instead of being copied first (a large
    /// download saves a copy of itself). Reserve size + kParsePadding to get that.
    static std::optional<JsonValue> parseBuffer(const std::string& buffer);
    static constexpr std::size_t kParsePadding = 64;
    /// Reads a long top-level array in parts: `visit` gets, in order, arrays that each hold a
    /// run of consecutive elements (about `partBytes` of text), and each part's document is
    /// released before the next is read. The parser's buffers thus stay the size of a part and
    /// warm, whatever the length of the text, instead of growing with it. Returns false when the
    /// text is not read this way (not an array, not well-formed, bad characters, or a run that
    /// ends inside a text): parts may have been visited then, to be discarded, and the text is
    /// to be read whole. The parts are cut after an object's "}" and a ","; a cut that proves
    /// to lie inside a text leaves a part that does not parse, so every part parsing means
    /// that they hold the whole array's elements.
    ///
    /// Parts are read in place, without a copy of the text: for each part's parse the bytes
    /// just before and after it become "[" and "]", and they are put back before `visit` is
    /// called, so nothing else may read the buffer meanwhile. A buffer without kParsePadding
    /// spare capacity is given it first.
    /// `visit` also gets how many bytes of the text the parts so far cover.
    static bool readArrayInParts(
        std::string& buffer, std::size_t partBytes,
        const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit);
    /// Reads an object one of whose members, `key`, holds a long array (a reply's envelope
    /// around its records): the array's elements go to `visit` in parts, as readArrayInParts
    /// hands them over, and the object comes back with that member read as an empty array.
    /// None when the text is not read this way (no such member holding an array, a text that
    /// is not well-formed, a part that does not parse): parts may have been visited then, to
    /// be discarded, and the text is to be read whole.
    static std::optional<JsonValue> readMemberArrayInParts(
        std::string& buffer, std::string_view key, std::size_t partBytes,
        const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit);
    /// Parsers and documents are reused between parses while their buffers are sized for texts
    /// of at most this many bytes (the world list's 4,000 events are about 1 MB); the buffers
    /// of a larger text are freed, and their pages handed back to the system, once it is
    /// parsed and its values are gone: kept warm, a busy feed's buffers would cost more than
    /// its events do (feeds are read in parts, see readArrayInParts, and never get here).
    static constexpr std::size_t kPooledCapacity = std::size_t{2} << 20;

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isFloat() const { return kind() == Kind::floating; }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isText() const { return kind() == Kind::text; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    std::optional<bool> asBool() const;
    /// Integers only (a float is not an integer here); unsigned values above the 64-bit
    /// signed range are none.
    std::optional<std::int64_t> asInteger() const;
    /// Any number, integer or float, as a double.
    std::optional<double> asDouble() const;
    std::optional<std::string_view> asText() const;
    std::optional<std::string> asString() const;

    /// Object member by key; none when this is not an object or the key is missing.
    std::optional<JsonValue> operator[](std::string_view key) const;
    bool contains(std::string_view key) const { return (*this)[key].has_value(); }

    /// Number of elements of an array or members of an object; 0 otherwise.
    std::size_t size() const;
    /// Array elements in order; empty when this is not an array.
    std::vector<JsonValue> elements() const;
    void forEachElement(const std::function<void(const JsonValue&)>& visit) const;
    /// Object members in document order; nothing when this is not an object.
    void forEachMember(
        const std::function<void(std::string_view key, const JsonValue& value)>& visit) const;

    /// The same walks for hot loops: `visit` is called directly (no std::function), and one
    /// value is re-pointed at each element in turn, so the document is shared once per walk
    /// rather than once per element. The reference passed to `visit` is valid during that call;
    /// a copy of it is an ordinary owning value.
    template <class Visit>
    void visitElements(Visit&& visit) const {
        walkElements(addressOf(visit), [](void* context, const JsonValue& value) {
            (*static_cast<std::remove_reference_t<Visit>*>(context))(value);
        });
    }
    template <class Visit>
    void visitMembers(Visit&& visit) const {
        walkMembers(addressOf(visit),
                    [](void* context, std::string_view key, const JsonValue& value) {
                        (*static_cast<std::remove_reference_t<Visit>*>(context))(key, value);
                    });
    }

    /// What a walk found in one value without further calls: its kind and, for a text, a number
    /// or a flag, its content (`text` for texts; `number` for integers, floats and flags, a flag
    /// as 0 or 1; `integer` for integers within the signed 64-bit range).
    struct Scalar {
        Kind kind = Kind::null;
        std::string_view text;
        double number = 0.0;
        std::optional<std::int64_t> integer;
        bool flag = false;
    };
    /// `visitMembers` for decoders that read mostly scalars: `visit(key, scalar, value)`.
    template <class Visit>
    void visitMemberScalars(Visit&& visit) const {
        walkMemberScalars(addressOf(visit), [](void* context, std::string_view key,
                                               const Scalar& scalar, const JsonValue& value) {
            (*static_cast<std::remove_reference_t<Visit>*>(context))(key, scalar, value);
        });
    }

    /// A fixed set of keys, looked up once per member by `readKeys` when many objects of one
    /// shape are read. Holds at most kMaxKeys keys (further ones are not looked up).
    class KeySet {
      public:
        static constexpr std::size_t kMaxKeys = 64;
        explicit KeySet(std::initializer_list<std::string_view> keys);
        std::size_t size() const { return keys_.size(); }
        /// Position of `key` in the set; size() when it is not one of them.
        std::size_t indexOf(std::string_view key) const;

      private:
        friend class JsonValue;
        static constexpr std::size_t kBuckets = 256;
        static constexpr std::uint8_t kEmpty = 0xff;
        static constexpr std::size_t kInlineText = 11;
        /// A table slot: short keys are held in it, so that a lookup reads no further memory.
        struct Bucket {
            std::uint32_t size = 0;
            std::uint8_t index = kEmpty;
            std::array<char, kInlineText> text{};
        };
        /// The key that followed each key (and, in the last slot, the one that came first) in
        /// the objects read last. Objects of one shape list their keys in one order, whichever
        /// order the set was written in, so the next key is mostly found by one comparison
        /// instead of a table lookup. A hint only: readers on any thread may update it.
        class OrderHint {
          public:
            OrderHint();
            OrderHint(const OrderHint& other);
            OrderHint& operator=(const OrderHint& other);
            std::size_t after(std::size_t key) const {
                return next_[key].load(std::memory_order_relaxed);
            }
            void learn(std::size_t key, std::size_t next) const {
                next_[key].store(static_cast<std::uint8_t>(next), std::memory_order_relaxed);
            }

          private:
            mutable std::array<std::atomic<std::uint8_t>, kMaxKeys + 1> next_;
        };
        static constexpr std::size_t kObjectStart = kMaxKeys;
        std::size_t find(const char* key, std::size_t size) const;
        /// Whether key `index` of the set is the text stored at `entry` of a parsed document's
        /// string buffer (a 32-bit length, then the bytes; the buffer has room past its last
        /// text, so a word may be read from any entry).
        bool isStoredAt(std::size_t index, const std::uint8_t* entry) const;
        std::vector<std::string> keys_;
        /// Each key as a document stores it, by its position in the set, taken as words: the
        /// key an order hint expects is told by one to three word compares, length included,
        /// instead of a length compare and byte compares of a size found at run time.
        struct PlacedKey {
            std::uint64_t head = 0;      ///< the stored form's first 8 bytes (length, 4 bytes)
            std::uint64_t headMask = 0;  ///< the head's bytes that belong to the stored form
            std::uint64_t tail = 0;      ///< its last 8 bytes, for keys of more than 4 bytes
            std::uint64_t middle = 0;    ///< its bytes 8 to 15, for keys of more than 12 bytes
            std::uint32_t size = 0;
        };
        static PlacedKey placedKeyOf(std::string_view key);
        std::array<PlacedKey, kMaxKeys> placed_{};
        std::array<Bucket, kBuckets> buckets_{};
        OrderHint order_;
    };
    /// What `readKeys` found in one object: for key i of the set, whether the object has it and
    /// the scalar of its first occurrence (as with a keyed lookup). Texts are views into the
    /// document, as with asText. Made for the stack of a hot loop: only found slots are written.
    class KeyedScalars {
      public:
        KeyedScalars() {}
        bool has(std::size_t key) const {
            return key < KeySet::kMaxKeys && ((present_ >> key) & 1) != 0;
        }
        /// The scalar of a key that `has`, read off the document when asked for.
        Scalar operator[](std::size_t key) const { return scalarAt(at_[key]); }
        /// The text of a found key whose value is a text; none otherwise. Reads no more than
        /// that (the hot loops read texts and numbers this way, without a whole Scalar).
        std::optional<std::string_view> textOf(std::size_t key) const {
            if (!has(key)) {
                return std::nullopt;
            }
            const std::uint64_t word = tape_[at_[key]];
            if ((word >> 56) != kTextTag) {
                return std::nullopt;
            }
            const std::uint8_t* entry = strings_ + (word & kPayloadMask);
            std::uint32_t size = 0;
            std::memcpy(&size, entry, sizeof(size));
            return std::string_view(reinterpret_cast<const char*>(entry + sizeof(size)), size);
        }
        /// The value of a found key whose value is a number or a flag (0 or 1), as a double.
        bool numberOf(std::size_t key, double& value) const {
            if (!has(key)) {
                return false;
            }
            const std::uint32_t index = at_[key];
            const std::uint64_t word = tape_[index];
            switch (static_cast<std::uint8_t>(word >> 56)) {
                case kDoubleTag:
                    std::memcpy(&value, &tape_[index + 1], sizeof(value));
                    return true;
                case kInt64Tag: {
                    std::int64_t number = 0;
                    std::memcpy(&number, &tape_[index + 1], sizeof(number));
                    value = static_cast<double>(number);
                    return true;
                }
                case kUint64Tag: {
                    std::uint64_t number = 0;
                    std::memcpy(&number, &tape_[index + 1], sizeof(number));
                    value = static_cast<double>(number);
                    return true;
                }
                case kTrueTag:
                    value = 1.0;
                    return true;
                case kFalseTag:
                    value = 0.0;
                    return true;
                default:
                    return false;
            }
        }
        /// The value of a found key whose value is an integer of the signed 64-bit range; none
        /// otherwise (a number with a fraction, a flag, a larger integer, any other value).
        std::optional<std::int64_t> exactIntegerOf(std::size_t key) const {
            if (!has(key)) {
                return std::nullopt;
            }
            const std::uint32_t index = at_[key];
            const auto tag = static_cast<std::uint8_t>(tape_[index] >> 56);
            if (tag != kInt64Tag && tag != kUint64Tag) {
                return std::nullopt;
            }
            std::uint64_t bits = 0;
            std::memcpy(&bits, &tape_[index + 1], sizeof(bits));
            if (tag == kUint64Tag && bits > static_cast<std::uint64_t>(INT64_MAX)) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(bits);
        }
        bool empty() const { return present_ == 0; }
        /// Reads the object found for `key` as readKeys reads one; false, with nothing found,
        /// when the key was not found or holds no object. Nested records are read this way
        /// without a value made for each level.
        bool readObject(std::size_t key, const KeySet& keys, KeyedScalars& found) const;
        /// The length of the array found for `key` when every element is a number or a flag
        /// (counted as numberOf counts them), its first out.size() elements written to `out`;
        /// none when the key was not found, holds no array or an element of another kind.
        std::optional<std::size_t> numbersOf(std::size_t key, std::span<double> out) const;
        /// The text of member `name` of the object found for `key`, as readObject with a set
        /// of that one key and textOf would read it (its first occurrence); none when the key
        /// was not found, holds no object, or the member is missing or no text. Objects of one
        /// member read so without a whole key pass.
        std::optional<std::string_view> memberTextOf(std::size_t key, std::string_view name) const;

      private:
        friend class JsonValue;
        // The parser's tape: one 64-bit word per value (a number has its value in the next
        // word), the type in the top byte; a text's word points into the string buffer, where
        // a 32-bit length precedes the bytes. The implementation checks these against the
        // parser's own constants.
        static constexpr std::uint8_t kTextTag = '"';
        static constexpr std::uint8_t kInt64Tag = 'l';
        static constexpr std::uint8_t kUint64Tag = 'u';
        static constexpr std::uint8_t kDoubleTag = 'd';
        static constexpr std::uint8_t kTrueTag = 't';
        static constexpr std::uint8_t kFalseTag = 'f';
        static constexpr std::uint8_t kArrayTag = '[';
        static constexpr std::uint8_t kObjectTag = '{';
        static constexpr std::uint64_t kPayloadMask = 0x00FFFFFFFFFFFFFFULL;

        Scalar scalarAt(std::uint32_t index) const {
            const std::uint64_t word = tape_[index];
            Scalar scalar;
            switch (static_cast<std::uint8_t>(word >> 56)) {
                case kTextTag: {
                    const std::uint8_t* entry = strings_ + (word & kPayloadMask);
                    std::uint32_t size = 0;
                    std::memcpy(&size, entry, sizeof(size));
                    scalar.kind = Kind::text;
                    scalar.text = {reinterpret_cast<const char*>(entry + sizeof(size)), size};
                    break;
                }
                case kInt64Tag: {
                    std::int64_t number = 0;
                    std::memcpy(&number, &tape_[index + 1], sizeof(number));
                    scalar.kind = Kind::integer;
                    scalar.integer = number;
                    scalar.number = static_cast<double>(number);
                    break;
                }
                case kUint64Tag: {
                    std::uint64_t number = 0;
                    std::memcpy(&number, &tape_[index + 1], sizeof(number));
                    scalar.kind = Kind::integer;
                    scalar.number = static_cast<double>(number);
                    if (number <= static_cast<std::uint64_t>(INT64_MAX)) {
                        scalar.integer = static_cast<std::int64_t>(number);
                    }
                    break;
                }
                case kDoubleTag:
                    scalar.kind = Kind::floating;
                    std::memcpy(&scalar.number, &tape_[index + 1], sizeof(scalar.number));
                    break;
                case kTrueTag:
                case kFalseTag:
                    scalar.kind = Kind::boolean;
                    scalar.flag = (word >> 56) == kTrueTag;
                    scalar.number = scalar.flag ? 1.0 : 0.0;
                    break;
                case kArrayTag:
                    scalar.kind = Kind::array;
                    break;
                case kObjectTag:
                    scalar.kind = Kind::object;
                    break;
                default:
                    scalar.kind = Kind::null;
                    break;
            }
            return scalar;
        }

        std::uint64_t present_ = 0;
        const std::uint64_t* tape_ = nullptr;
        const std::uint8_t* strings_ = nullptr;
        /// Tape positions of the found keys' values; only those of found keys are written.
        std::array<std::uint32_t, KeySet::kMaxKeys> at_;
    };
    /// One pass over this object's members for the keys of `keys`. Nothing is found when this
    /// is not an object.
    void readKeys(const KeySet& keys, KeyedScalars& found) const;
    /// The value that `readKeys` found on this object for key `key` of its set; none when it
    /// found none.
    std::optional<JsonValue> foundValue(const KeyedScalars& found, std::size_t key) const;
    /// Whether this is an array whose first `count` elements are numbers; their values go to
    /// `out` as doubles. Reads the elements in place, for the coordinates of large shapes.
    bool leadingNumbers(double* out, std::size_t count) const;

    /// Compact JSON text of this value.
    std::string toJsonString() const;

    /// The parsed document that values share (opaque outside the implementation).
    struct Document;

  private:
    /// readArrayInParts for the array that starts at `first` of the buffer and ends at
    /// `arrayEnd`; when that is npos, the array is followed by more text, and `arrayEnd` is
    /// set to where it proves to end.
    static bool readArrayRangeInParts(
        std::string& buffer, std::size_t first, std::size_t& arrayEnd, std::size_t partBytes,
        const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit);
    JsonValue(std::shared_ptr<const Document> document, const void* element);
    /// readKeys for the object whose opening word is at `object` of a parsed document's tape.
    static void readKeysOnTape(const std::uint64_t* tape, const std::uint8_t* strings,
                               std::size_t object, const KeySet& keys, KeyedScalars& found);
    template <class Visit>
    static void* addressOf(Visit& visit) {
        return const_cast<void*>(static_cast<const void*>(&visit));
    }
    void walkElements(void* context, void (*visit)(void*, const JsonValue&)) const;
    void walkMembers(void* context, void (*visit)(void*, std::string_view, const JsonValue&)) const;
    void walkMemberScalars(void* context, void (*visit)(void*, std::string_view, const Scalar&,
                                                        const JsonValue&)) const;

    std::shared_ptr<const Document> document_;
    // The library's element handle, stored opaquely so that this header stays light.
    alignas(std::max_align_t) std::array<std::byte, 16> element_{};
};

}  // namespace platform::core
