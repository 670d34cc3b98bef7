#include "platform/core/json_value.hpp"

#include <simdjson.h>

#include "platform/core/json_record_pruning.hpp"
#include "platform/core/json_text_cursor.hpp"
#include "platform/core/json_text_repair.hpp"
#include "platform/core/log.hpp"
#include "platform/core/short_text.hpp"

#include <malloc.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace platform::core {

namespace dom = simdjson::dom;

static_assert(sizeof(dom::element) <= 16, "element handle must fit the opaque storage");
static_assert(std::is_trivially_copyable_v<dom::element>);

struct JsonValue::Document {
    dom::document document;
};

namespace {

// Parsers and documents keep their buffers between uses. Replies are decoded on the
// short-lived delegate threads of URL sessions, so thread-local parsers would start cold on
// every request; a small process-wide pool keeps the memory warm instead of faulting in
// fresh pages for every feed. Only buffers sized for replies up to kPooledCapacity go back:
// one huge reply would otherwise keep its buffers (several times its size) for the life of
// the process.
template <class T>
class WarmPool {
  public:
    std::unique_ptr<T> take() {
        std::lock_guard lock(mutex_);
        if (idle_.empty()) {
            return std::make_unique<T>();
        }
        auto item = std::move(idle_.back());
        idle_.pop_back();
        return item;
    }

    void giveBack(std::unique_ptr<T> item, std::size_t capacity) {
        if (capacity > JsonValue::kPooledCapacity) {
            item.reset();  // outside the lock
            // Freed blocks this large stay in the heap, resident, unless the heap is trimmed.
            // A trim hands every free page back, to be faulted in again by the next work, so
            // only a rare text comes here: long feeds are read in parts (readArrayInParts).
            ::malloc_trim(0);
            return;
        }
        std::lock_guard lock(mutex_);
        if (idle_.size() < kMaxIdle) {
            idle_.push_back(std::move(item));
        }
    }

  private:
    static constexpr std::size_t kMaxIdle = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> idle_;
};

/// A pool kept for the whole life of the process, never destroyed: values held by other
/// statics, and the network threads still finishing a reply while the process exits, hand
/// their buffers back after a pool made on first use would already be gone.
template <class T>
WarmPool<T>& everlastingPool() {
    union Everlasting {
        WarmPool<T> pool;
        Everlasting() : pool() {}
        ~Everlasting() {}
    };
    static Everlasting kept;
    return kept.pool;
}

WarmPool<dom::parser>& parserPool() {
    return everlastingPool<dom::parser>();
}

WarmPool<JsonValue::Document>& documentPool() {
    return everlastingPool<JsonValue::Document>();
}

/// A parser borrowed from the pool for one parse.
class ParserLease {
  public:
    ParserLease() : parser_(parserPool().take()) {}
    ~ParserLease() {
        const std::size_t capacity = parser_->capacity();
        parserPool().giveBack(std::move(parser_), capacity);
    }
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;
    dom::parser* operator->() { return parser_.get(); }

  private:
    std::unique_ptr<dom::parser> parser_;
};

/// A document from the pool that goes back to it when the last value using it is gone.
std::shared_ptr<JsonValue::Document> pooledDocument() {
    return std::shared_ptr<JsonValue::Document>(
        documentPool().take().release(), [](JsonValue::Document* document) {
            const std::size_t capacity = document->document.capacity();
            documentPool().giveBack(std::unique_ptr<JsonValue::Document>(document), capacity);
        });
}

const std::shared_ptr<const JsonValue::Document>& nullDocument();

}  // namespace

JsonValue::JsonValue(std::shared_ptr<const Document> document, const void* element)
    : document_(std::move(document)) {
    std::memcpy(element_.data(), element, sizeof(dom::element));
}

namespace {

dom::element elementOf(const std::array<std::byte, 16>& storage) {
    dom::element element;
    std::memcpy(&element, storage.data(), sizeof(dom::element));
    return element;
}

}  // namespace

namespace {

/// Errors of one value that the parser cannot hold, in text that is otherwise well formed.
bool isUnreadableValue(simdjson::error_code error) {
    return error == simdjson::NUMBER_ERROR || error == simdjson::DEPTH_ERROR;
}

/// `json` without the records of its lists that cannot be read on their own (a number out of
/// range, a value nested too deeply), so that one such record costs only itself; none when
/// there is no such record or the text is not well formed otherwise.
std::optional<std::string> withoutUnreadableRecords(std::string_view json) {
    dom::parser parser;
    // A record is read two levels below the whole text's root (envelope, list): it must fit
    // the depth it will have there.
    if (parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY,
                        simdjson::DEFAULT_MAX_DEPTH - 2)) {
        return std::nullopt;
    }
    std::size_t leftOut = 0;
    auto pruned = jsonWithoutUnreadableElements(
        json,
        [&](std::string_view element) {
            const auto error = parser.parse(element.data(), element.size(), true).error();
            if (!error) {
                return ElementVerdict::keep;
            }
            if (isUnreadableValue(error)) {
                return ElementVerdict::leaveOut;
            }
            return ElementVerdict::giveUp;
        },
        leftOut);
    if (pruned) {
        logWarning("json", "left out ", leftOut, leftOut == 1 ? " record" : " records",
                   " that could not be read (a number out of range or nesting too deep)");
    }
    return pruned;
}

/// A parse into a pooled document: the document and its root, none for text that is not JSON.
/// `copyText` unless the bytes past the end may be read as the parser's padding.
struct Parsed {
    std::shared_ptr<JsonValue::Document> document;
    dom::element root;
};

std::optional<Parsed> parseIntoPool(std::string_view json, bool copyText) {
    Parsed parsed{pooledDocument(), {}};
    auto parseText = [&](std::string_view text, bool copy) {
        return ParserLease()
            ->parse_into_document(parsed.document->document,
                                  reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                  copy)
            .get(parsed.root);
    };
    auto error = parseText(json, copyText);
    std::optional<std::string> repaired;
    if (error == simdjson::UTF8_ERROR || error == simdjson::STRING_ERROR) {
        // One bad character in one text (a byte that is not UTF-8, half of a surrogate pair)
        // must not cost the whole reply: the bad characters become U+FFFD and the rest reads.
        repaired = repairedJsonText(json);
        if (repaired) {
            error = parseText(*repaired, true);
        }
    }
    if (isUnreadableValue(error)) {
        if (const auto pruned = withoutUnreadableRecords(repaired ? *repaired : json)) {
            error = parseText(*pruned, true);
        }
    }
    if (error) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<JsonValue> JsonValue::parse(std::string_view json) {
    // The parser copies the text into a padded buffer of its own, kept with the pooled parser,
    // rather than into a fresh allocation for every parse.
    auto parsed = parseIntoPool(json, true);
    if (!parsed) {
        return std::nullopt;
    }
    return JsonValue(std::move(parsed->document), &parsed->root);
}

std::optional<JsonValue> JsonValue::parseBuffer(const std::string& buffer) {
    static_assert(kParsePadding >= simdjson::SIMDJSON_PADDING);
    if (buffer.capacity() - buffer.size() < kParsePadding) {
        return parse(std::string_view(buffer));
    }
    // The parser reads up to SIMDJSON_PADDING bytes past the end; they lie within the
    // buffer's own allocation.
    auto parsed = parseIntoPool(std::string_view(buffer), false);
    if (!parsed) {
        return std::nullopt;
    }
    return JsonValue(std::move(parsed->document), &parsed->root);
}

namespace {

std::size_t skipJsonSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isJsonSpace(text[at])) {
        ++at;
    }
    return at;
}

/// The first "}" at or after `from` that only spaces separate from a following "," (and, when
/// `objectFollows`, that from a "{"): where a part may end. npos when there is none.
std::size_t partEnd(std::string_view text, std::size_t from, bool objectFollows = false) {
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, '}', text.size() - from);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        const auto brace = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        const std::size_t next = skipJsonSpace(text, brace + 1);
        if (next < text.size() && text[next] == ',') {
            if (!objectFollows) {
                return brace;
            }
            const std::size_t after = skipJsonSpace(text, next + 1);
            if (after < text.size() && text[after] == '{') {
                return brace;
            }
        }
        from = brace + 1;
    }
    return std::string_view::npos;
}

}  // namespace

namespace {

/// Two bytes of a buffer changed for one part's parse, put back when it ends: the part is
/// read in place, bracketed by the "," (or "[") before it and the "," or space after it.
class PartBrackets {
  public:
    PartBrackets(std::string& buffer, std::size_t open, std::size_t close)
        : buffer_(buffer), open_(open), close_(close), opening_(buffer[open]) {
        buffer_[open_] = '[';
        if (close_ != std::string::npos) {
            closing_ = buffer_[close_];
            buffer_[close_] = ']';
        }
    }
    ~PartBrackets() {
        buffer_[open_] = opening_;
        if (close_ != std::string::npos) {
            buffer_[close_] = closing_;
        }
    }
    PartBrackets(const PartBrackets&) = delete;
    PartBrackets& operator=(const PartBrackets&) = delete;

  private:
    std::string& buffer_;
    std::size_t open_;
    std::size_t close_;
    char opening_;
    char closing_ = 0;
};

}  // namespace

bool JsonValue::readArrayInParts(
    std::string& buffer, std::size_t partBytes,
    const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit) {
    if (buffer.capacity() - buffer.size() < kParsePadding) {
        buffer.reserve(buffer.size() + kParsePadding);
    }
    std::size_t arrayEnd = buffer.size();
    return readArrayRangeInParts(buffer, 0, arrayEnd, partBytes, visit);
}

std::optional<JsonValue> JsonValue::readMemberArrayInParts(
    std::string& buffer, std::string_view key, std::size_t partBytes,
    const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit) {
    const auto listStart = topLevelMemberStart(buffer, key);
    if (!listStart || buffer[*listStart] != '[') {
        return std::nullopt;
    }
    if (buffer.capacity() - buffer.size() < kParsePadding) {
        buffer.reserve(buffer.size() + kParsePadding);
    }
    std::size_t listEnd = std::string::npos;  // found as the list is read
    if (!readArrayRangeInParts(buffer, *listStart, listEnd, partBytes, visit)) {
        return std::nullopt;
    }
    // The rest of the object is small: read whole, with the list's place kept by "[]".
    std::string rest;
    rest.reserve(buffer.size() - (listEnd - *listStart) + 2);
    rest.append(buffer, 0, *listStart).append("[]").append(buffer, listEnd);
    auto object = parse(rest);
    if (!object || !object->isObject()) {
        return std::nullopt;
    }
    return object;
}

namespace {

/// One part of a list parsed into a pooled document: `size` bytes from `open`, which the
/// caller has bracketed. With `mayPrune`, records the parser cannot hold are left out (then
/// `recordsLeftOut`). None when the part does not parse.
std::optional<Parsed> parsePart(std::string_view json, std::size_t open, std::size_t size,
                                std::size_t capacity, bool mayPrune, bool& recordsLeftOut) {
    Parsed parsed{pooledDocument(), {}};
    ParserLease parser;
    // Sized once for parts of this size, so that a part a little longer than the last does
    // not make the parser and document reallocate.
    if (parser->capacity() < capacity && parser->allocate(capacity)) {
        return std::nullopt;
    }
    if (parsed.document->document.capacity() < capacity &&
        parsed.document->document.allocate(capacity)) {
        return std::nullopt;
    }
    auto error = parser
                     ->parse_into_document(
                         parsed.document->document,
                         reinterpret_cast<const std::uint8_t*>(json.data() + open), size, false)
                     .get(parsed.root);
    if (mayPrune && isUnreadableValue(error)) {
        if (const auto pruned = withoutUnreadableRecords(json.substr(open, size))) {
            recordsLeftOut = true;
            error = parser
                        ->parse_into_document(parsed.document->document,
                                              reinterpret_cast<const std::uint8_t*>(pruned->data()),
                                              pruned->size(), true)
                        .get(parsed.root);
        }
    }
    if (error) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

bool JsonValue::readArrayRangeInParts(
    std::string& buffer, std::size_t first, std::size_t& arrayEnd, std::size_t partBytes,
    const std::function<void(const JsonValue& part, std::size_t readBytes)>& visit) {
    // The parser may read past the array up to kParsePadding bytes: the rest of the buffer and
    // its spare room, which the callers provide.
    const bool endKnown = arrayEnd != std::string::npos;
    std::string_view json(buffer.data(), endKnown ? arrayEnd : buffer.size());
    std::size_t at = skipJsonSpace(json, first);
    if (at == json.size() || json[at] != '[') {
        return false;
    }
    ++at;
    bool afterComma = false;
    const std::size_t capacity = std::min(2 * partBytes, kPooledCapacity);
    while (true) {
        // From the "[" or "," before the part's first element to the "]" put after its last
        // one (the array's own "]" for the last part). The parser reads at most
        // kParsePadding bytes past it: the rest of the text, then the buffer's spare room.
        const std::size_t open = at - 1;
        std::optional<Parsed> parsed;
        bool recordsLeftOut = false;
        std::size_t end = std::string_view::npos;
        if (endKnown) {
            end = partEnd(json, std::min(json.size(), at + partBytes));
        } else {
            // An array inside a longer text: an envelope's list of records, which nest objects
            // of their own, so that a "}" and a "," also lie inside records. A record is
            // followed by the next one: the list is cut only where a "{" follows. A cut that
            // proves to lie inside a record leaves parts that do not parse.
            end = partEnd(json, std::min(json.size(), at + partBytes), true);
            if (end == std::string_view::npos) {
                // The last part. The list's "]" is mostly the text's last one (the envelope's
                // other members are numbers and texts), and a "]" that is not the list's own
                // leaves a part that does not parse: one inside the list cuts a record or a
                // text short, one after it brings the envelope's members into the part. That
                // guess is tried first; failing, the end is found by the last part's brackets
                // and texts, a walk over its bytes one at a time.
                const std::size_t guess = json.rfind(']');
                if (guess != std::string_view::npos && guess >= at) {
                    const std::size_t size = guess + 1 - open;
                    const PartBrackets brackets(buffer, open, std::string::npos);
                    parsed = parsePart(json, open, size, std::max(size, capacity), false,
                                       recordsLeftOut);
                    if (parsed) {
                        json = json.substr(0, guess + 1);
                    }
                }
                if (!parsed) {
                    const std::size_t closed = JsonTextCursor(json).valueEnd(at, 1);
                    if (closed == JsonTextCursor::kMalformed) {
                        return false;
                    }
                    json = json.substr(0, closed);
                }
                arrayEnd = json.size();
            }
        }
        const bool last = end == std::string_view::npos;
        const std::size_t close = last ? std::string::npos : end + 1;
        const std::size_t size = (last ? json.size() : close + 1) - open;
        if (!parsed) {
            // The document keeps copies of the texts, so the bytes go back before the visit.
            const PartBrackets brackets(buffer, open, close);
            parsed = parsePart(json, open, size, std::max(size, capacity), true, recordsLeftOut);
            if (!parsed) {
                return false;
            }
        }
        const JsonValue value(std::move(parsed->document), &parsed->root);
        // A "," followed by no element: the whole array is not well-formed.
        if (!value.isArray() || (afterComma && value.size() == 0 && !recordsLeftOut)) {
            return false;
        }
        visit(value, open + size);
        if (last) {
            return true;
        }
        at = skipJsonSpace(json, end + 1) + 1;  // past the ","
        afterComma = true;
    }
}

namespace {

const std::shared_ptr<const JsonValue::Document>& nullDocument() {
    static const std::shared_ptr<const JsonValue::Document> document = [] {
        auto made = std::make_shared<JsonValue::Document>();
        simdjson::padded_string padded(std::string_view("null"));
        dom::element root;
        if (ParserLease()->parse_into_document(made->document, padded).get(root)) {
            std::abort();  // cannot happen: "null" is valid JSON
        }
        return std::shared_ptr<const JsonValue::Document>(std::move(made));
    }();
    return document;
}

}  // namespace

JsonValue::JsonValue() : document_(nullDocument()) {
    dom::element root = document_->document.root();
    std::memcpy(element_.data(), &root, sizeof(dom::element));
}

JsonValue::Kind JsonValue::kind() const {
    switch (elementOf(element_).type()) {
        case dom::element_type::ARRAY:
            return Kind::array;
        case dom::element_type::OBJECT:
            return Kind::object;
        case dom::element_type::INT64:
        case dom::element_type::UINT64:
            return Kind::integer;
        case dom::element_type::DOUBLE:
            return Kind::floating;
        case dom::element_type::STRING:
            return Kind::text;
        case dom::element_type::BOOL:
            return Kind::boolean;
        case dom::element_type::NULL_VALUE:
            return Kind::null;
    }
    return Kind::null;
}

std::optional<bool> JsonValue::asBool() const {
    bool value = false;
    if (elementOf(element_).get_bool().get(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> JsonValue::asInteger() const {
    const dom::element element = elementOf(element_);
    if (element.type() != dom::element_type::INT64 && element.type() != dom::element_type::UINT64) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    if (element.get_int64().get(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> JsonValue::asDouble() const {
    const dom::element element = elementOf(element_);
    switch (element.type()) {
        case dom::element_type::INT64:
            return static_cast<double>(int64_t(element));
        case dom::element_type::UINT64:
            return static_cast<double>(uint64_t(element));
        case dom::element_type::DOUBLE:
            return double(element);
        default:
            return std::nullopt;
    }
}

std::optional<std::string_view> JsonValue::asText() const {
    std::string_view value;
    if (elementOf(element_).get_string().get(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> JsonValue::asString() const {
    if (auto text = asText()) {
        return std::string(*text);
    }
    return std::nullopt;
}

std::optional<JsonValue> JsonValue::operator[](std::string_view key) const {
    dom::object object;
    if (elementOf(element_).get_object().get(object)) {
        return std::nullopt;
    }
    dom::element member;
    if (object.at_key(key).get(member)) {
        return std::nullopt;
    }
    return JsonValue(document_, &member);
}

std::size_t JsonValue::size() const {
    const dom::element element = elementOf(element_);
    dom::array array;
    if (!element.get_array().get(array)) {
        return array.size();
    }
    dom::object object;
    if (!element.get_object().get(object)) {
        return object.size();
    }
    return 0;
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> result;
    dom::array array;
    if (elementOf(element_).get_array().get(array)) {
        return result;
    }
    result.reserve(array.size());
    for (dom::element element : array) {
        result.push_back(JsonValue(document_, &element));
    }
    return result;
}

void JsonValue::forEachElement(const std::function<void(const JsonValue&)>& visit) const {
    visitElements(visit);
}

void JsonValue::forEachMember(
    const std::function<void(std::string_view, const JsonValue&)>& visit) const {
    visitMembers(visit);
}

void JsonValue::walkElements(void* context, void (*visit)(void*, const JsonValue&)) const {
    dom::array array;
    if (elementOf(element_).get_array().get(array)) {
        return;
    }
    JsonValue current(document_, element_.data());
    for (dom::element element : array) {
        std::memcpy(current.element_.data(), &element, sizeof(dom::element));
        visit(context, current);
    }
}

void JsonValue::walkMembers(void* context,
                            void (*visit)(void*, std::string_view, const JsonValue&)) const {
    dom::object object;
    if (elementOf(element_).get_object().get(object)) {
        return;
    }
    JsonValue current(document_, element_.data());
    for (auto field = object.begin(); field != object.end(); ++field) {
        const dom::element value = field.value();
        std::memcpy(current.element_.data(), &value, sizeof(dom::element));
        visit(context, field.key(), current);
    }
}

namespace {

JsonValue::Scalar scalarOf(dom::element element) {
    JsonValue::Scalar scalar;
    switch (element.type()) {
        case dom::element_type::STRING:
            scalar.kind = JsonValue::Kind::text;
            scalar.text = std::string_view(element);
            break;
        case dom::element_type::INT64:
            scalar.kind = JsonValue::Kind::integer;
            scalar.integer = int64_t(element);
            scalar.number = static_cast<double>(*scalar.integer);
            break;
        case dom::element_type::UINT64: {
            scalar.kind = JsonValue::Kind::integer;
            const uint64_t value = uint64_t(element);
            scalar.number = static_cast<double>(value);
            if (value <= static_cast<uint64_t>(INT64_MAX)) {
                scalar.integer = static_cast<int64_t>(value);
            }
            break;
        }
        case dom::element_type::DOUBLE:
            scalar.kind = JsonValue::Kind::floating;
            scalar.number = double(element);
            break;
        case dom::element_type::BOOL:
            scalar.kind = JsonValue::Kind::boolean;
            scalar.flag = bool(element);
            scalar.number = scalar.flag ? 1.0 : 0.0;
            break;
        case dom::element_type::NULL_VALUE:
            scalar.kind = JsonValue::Kind::null;
            break;
        case dom::element_type::ARRAY:
            scalar.kind = JsonValue::Kind::array;
            break;
        case dom::element_type::OBJECT:
            scalar.kind = JsonValue::Kind::object;
            break;
    }
    return scalar;
}

}  // namespace

void JsonValue::walkMemberScalars(void* context,
                                  void (*visit)(void*, std::string_view, const Scalar&,
                                                const JsonValue&)) const {
    dom::object object;
    if (elementOf(element_).get_object().get(object)) {
        return;
    }
    JsonValue current(document_, element_.data());
    for (auto field = object.begin(); field != object.end(); ++field) {
        const dom::element value = field.value();
        std::memcpy(current.element_.data(), &value, sizeof(dom::element));
        visit(context, field.key(), scalarOf(value), current);
    }
}

namespace {

/// The bucket of a key in a KeySet's table: its length and end characters, which tell the keys
/// of one object shape apart well enough for a table far larger than the set.
inline std::size_t keyBucket(const char* key, std::size_t size, std::size_t buckets) {
    if (size == 0) {
        return 0;
    }
    const auto first = static_cast<std::size_t>(static_cast<unsigned char>(key[0]));
    const auto last = static_cast<std::size_t>(static_cast<unsigned char>(key[size - 1]));
    return (size * 61 + first * 7 + last * 3) & (buckets - 1);
}

}  // namespace

/// `key` as its words are compared with a document's stored texts (see isStoredAt).
JsonValue::KeySet::PlacedKey JsonValue::KeySet::placedKeyOf(std::string_view key) {
    PlacedKey placed;
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), UINT32_MAX));
    placed.size = size;
    // The stored form: the length's bytes, the key's bytes.
    std::string stored(sizeof(size), '\0');
    std::memcpy(stored.data(), &size, sizeof(size));
    stored.append(key);
    const auto wordOf = [&stored](std::size_t offset, std::size_t bytes) {
        std::array<char, 8> chars{};
        std::memcpy(chars.data(), stored.data() + offset, std::min(bytes, stored.size() - offset));
        return std::bit_cast<std::uint64_t>(chars);
    };
    const std::size_t headBytes = std::min<std::size_t>(stored.size(), 8);
    placed.head = wordOf(0, headBytes);
    std::array<unsigned char, 8> mask{};
    std::fill_n(mask.begin(), headBytes, 0xff);
    placed.headMask = std::bit_cast<std::uint64_t>(mask);
    if (stored.size() > 8) {
        placed.tail = wordOf(stored.size() - 8, 8);
    }
    if (stored.size() > 16) {
        placed.middle = wordOf(8, 8);
    }
    return placed;
}

JsonValue::KeySet::KeySet(std::initializer_list<std::string_view> keys) {
    static_assert((kBuckets & (kBuckets - 1)) == 0, "the bucket count is a power of two");
    static_assert(kMaxKeys < kEmpty);
    for (const std::string_view key : keys) {
        if (keys_.size() == kMaxKeys) {
            break;
        }
        // Open addressing with linear probing.
        std::size_t bucket = keyBucket(key.data(), key.size(), kBuckets);
        while (buckets_[bucket].index != kEmpty) {
            bucket = (bucket + 1) & (kBuckets - 1);
        }
        Bucket& slot = buckets_[bucket];
        slot.index = static_cast<std::uint8_t>(keys_.size());
        slot.size = static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), UINT32_MAX));
        std::copy_n(key.begin(), std::min(key.size(), kInlineText), slot.text.begin());
        placed_[keys_.size()] = placedKeyOf(key);
        keys_.emplace_back(key);
    }
}

JsonValue::KeySet::OrderHint::OrderHint() {
    // Until objects are read, the set's own order.
    for (std::size_t key = 0; key < kMaxKeys; ++key) {
        learn(key, key + 1);
    }
    learn(kObjectStart, 0);
}

JsonValue::KeySet::OrderHint::OrderHint(const OrderHint& other) {
    *this = other;
}

JsonValue::KeySet::OrderHint& JsonValue::KeySet::OrderHint::operator=(const OrderHint& other) {
    for (std::size_t key = 0; key <= kMaxKeys; ++key) {
        learn(key, other.after(key));
    }
    return *this;
}

std::size_t JsonValue::KeySet::indexOf(std::string_view key) const {
    return find(key.data(), key.size());
}

inline std::size_t JsonValue::KeySet::find(const char* key, std::size_t size) const {
    for (std::size_t bucket = keyBucket(key, size, kBuckets);;
         bucket = (bucket + 1) & (kBuckets - 1)) {
        const Bucket& slot = buckets_[bucket];
        if (slot.index == kEmpty) {
            return keys_.size();
        }
        if (slot.size == size &&
            (size <= kInlineText ? sameShortText(slot.text.data(), key, size)
                                 : keys_[slot.index] == std::string_view(key, size))) {
            return slot.index;
        }
    }
}

inline bool JsonValue::KeySet::isStoredAt(std::size_t index, const std::uint8_t* entry) const {
    const PlacedKey& placed = placed_[index];
    const auto wordAt = [entry](std::size_t offset) {
        std::uint64_t word = 0;
        std::memcpy(&word, entry + offset, sizeof(word));
        return word;
    };
    if ((wordAt(0) & placed.headMask) != placed.head) {
        return false;
    }
    // The head held the length: from here on the sizes are the key's own.
    const std::size_t size = placed.size;
    if (size <= 4) {
        return true;
    }
    if (wordAt(size - 4) != placed.tail) {
        return false;
    }
    if (size <= 12) {
        return true;
    }
    if (wordAt(8) != placed.middle) {
        return false;
    }
    return size <= 20 ||
           sameShortText(keys_[index].data(),
                         reinterpret_cast<const char*>(entry) + sizeof(std::uint32_t), size);
}

namespace {

/// Where an element sits on its document's tape. An element is a tape reference and nothing
/// else; reading the tape directly spares the per-member checks of the library's iterators in
/// the one loop that reads every member of a feed.
simdjson::internal::tape_ref tapeOf(const std::array<std::byte, 16>& storage) {
    static_assert(sizeof(dom::element) == sizeof(simdjson::internal::tape_ref));
    static_assert(std::is_trivially_copyable_v<simdjson::internal::tape_ref>);
    simdjson::internal::tape_ref tape;
    std::memcpy(&tape, storage.data(), sizeof(tape));
    return tape;
}

constexpr std::uint64_t kTapePayload = simdjson::internal::JSON_VALUE_MASK;

constexpr std::uint8_t tapeTag(simdjson::internal::tape_type type) {
    return static_cast<std::uint8_t>(type);
}

/// A text on the tape: its string-buffer entry is a 32-bit length and the bytes.
std::string_view tapeText(const std::uint8_t* strings, std::uint64_t word) {
    const std::uint8_t* entry = strings + (word & kTapePayload);
    std::uint32_t size = 0;
    std::memcpy(&size, entry, sizeof(size));
    return {reinterpret_cast<const char*>(entry + sizeof(size)), size};
}

/// The tape index just past the value whose word `word` lies at `value`: an array or object
/// ends where its opening word says, a number takes two words, anything else one.
std::size_t tapeValueEnd(std::size_t value, std::uint64_t word) {
    using simdjson::internal::tape_type;
    const auto tag = static_cast<std::uint8_t>(word >> 56);
    if (tag == tapeTag(tape_type::START_ARRAY) || tag == tapeTag(tape_type::START_OBJECT)) {
        return static_cast<std::uint32_t>(word);
    }
    // The number tags' low six bits, as a set: a number's extra word is added without a
    // branch per tag (no other tag of a value shares those bits with them).
    constexpr auto bitOf = [](tape_type type) { return std::uint64_t{1} << (tapeTag(type) & 63); };
    constexpr std::uint64_t kNumbers =
        bitOf(tape_type::INT64) | bitOf(tape_type::UINT64) | bitOf(tape_type::DOUBLE);
    static_assert((kNumbers & (bitOf(tape_type::STRING) | bitOf(tape_type::TRUE_VALUE) |
                               bitOf(tape_type::FALSE_VALUE) | bitOf(tape_type::NULL_VALUE))) == 0);
    return value + 1 + ((kNumbers >> (tag & 63)) & 1);
}

}  // namespace

void JsonValue::readKeys(const KeySet& keys, KeyedScalars& found) const {
    using simdjson::internal::tape_type;
    static_assert(KeyedScalars::kTextTag == tapeTag(tape_type::STRING));
    static_assert(KeyedScalars::kInt64Tag == tapeTag(tape_type::INT64));
    static_assert(KeyedScalars::kUint64Tag == tapeTag(tape_type::UINT64));
    static_assert(KeyedScalars::kDoubleTag == tapeTag(tape_type::DOUBLE));
    static_assert(KeyedScalars::kTrueTag == tapeTag(tape_type::TRUE_VALUE));
    static_assert(KeyedScalars::kFalseTag == tapeTag(tape_type::FALSE_VALUE));
    static_assert(KeyedScalars::kArrayTag == tapeTag(tape_type::START_ARRAY));
    static_assert(KeyedScalars::kObjectTag == tapeTag(tape_type::START_OBJECT));
    static_assert(KeyedScalars::kPayloadMask == kTapePayload);
    const simdjson::internal::tape_ref at = tapeOf(element_);
    readKeysOnTape(at.doc->tape.get(), at.doc->string_buf.get(), at.json_index, keys, found);
}

void JsonValue::readKeysOnTape(const std::uint64_t* tape, const std::uint8_t* strings,
                               std::size_t object, const KeySet& keys, KeyedScalars& found) {
    using simdjson::internal::tape_type;
    found.present_ = 0;
    found.tape_ = tape;
    found.strings_ = strings;
    const std::uint64_t head = tape[object];
    if ((head >> 56) != tapeTag(tape_type::START_OBJECT)) {
        return;
    }
    // An object's opening word holds the tape index just past its closing word; between them,
    // each member is a key word followed by its value (one word, two for a number, a whole
    // scope for an array or object).
    const std::size_t end = static_cast<std::uint32_t>(head) - 1;
    const std::size_t slots = keys.size();
    std::uint64_t present = 0;
    std::size_t i = object + 1;
    std::size_t previous = KeySet::kObjectStart;
    while (i < end) {
        const std::uint8_t* entry = strings + (tape[i] & kTapePayload);
        const std::size_t value = i + 1;
        i = tapeValueEnd(value, tape[value]);

        // The key that followed the last one found in the objects before is tried first.
        const std::size_t expected = keys.order_.after(previous);
        std::size_t index = expected;
        if (expected >= slots || !keys.isStoredAt(expected, entry)) {
            const std::string_view key = tapeText(strings, tape[value - 1]);
            index = keys.find(key.data(), key.size());
        }
        if (index >= slots) {
            continue;
        }
        if (index != expected) {
            keys.order_.learn(previous, index);
        }
        previous = index;
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((present & bit) != 0) {
            continue;
        }
        present |= bit;
        found.at_[index] = static_cast<std::uint32_t>(value);
    }
    found.present_ = present;
}

bool JsonValue::KeyedScalars::readObject(std::size_t key, const KeySet& keys,
                                         KeyedScalars& found) const {
    if (!has(key) || (tape_[at_[key]] >> 56) != kObjectTag) {
        found.present_ = 0;
        return false;
    }
    readKeysOnTape(tape_, strings_, at_[key], keys, found);
    return true;
}

std::optional<std::string_view> JsonValue::KeyedScalars::memberTextOf(std::size_t key,
                                                                      std::string_view name) const {
    if (!has(key)) {
        return std::nullopt;
    }
    const std::uint64_t head = tape_[at_[key]];
    if ((head >> 56) != kObjectTag) {
        return std::nullopt;
    }
    const std::size_t end = static_cast<std::uint32_t>(head) - 1;
    for (std::size_t i = at_[key] + 1; i < end;) {
        const std::string_view member = tapeText(strings_, tape_[i]);
        const std::size_t value = i + 1;
        const std::uint64_t word = tape_[value];
        if (member.size() == name.size() &&
            sameShortText(member.data(), name.data(), name.size())) {
            if ((word >> 56) != kTextTag) {
                return std::nullopt;
            }
            return tapeText(strings_, word);
        }
        i = tapeValueEnd(value, word);
    }
    return std::nullopt;
}

std::optional<std::size_t> JsonValue::KeyedScalars::numbersOf(std::size_t key,
                                                              std::span<double> out) const {
    if (!has(key)) {
        return std::nullopt;
    }
    const std::uint64_t head = tape_[at_[key]];
    if ((head >> 56) != kArrayTag) {
        return std::nullopt;
    }
    // The elements lie between the opening word and the closing one (at the index the opening
    // word holds, less one); a number takes two words, a flag one.
    const std::size_t end = static_cast<std::uint32_t>(head) - 1;
    std::size_t count = 0;
    for (std::size_t i = at_[key] + 1; i < end; ++count) {
        double value = 0.0;
        const auto tag = static_cast<std::uint8_t>(tape_[i] >> 56);
        switch (tag) {
            case kDoubleTag:
            case kInt64Tag:
            case kUint64Tag: {
                // By its tag alone, without a whole scalar made for each element.
                std::uint64_t bits = 0;
                std::memcpy(&bits, &tape_[i + 1], sizeof(bits));
                value = tag == kDoubleTag  ? std::bit_cast<double>(bits)
                        : tag == kInt64Tag ? static_cast<double>(static_cast<std::int64_t>(bits))
                                           : static_cast<double>(bits);
                i += 2;
                break;
            }
            case kTrueTag:
                value = 1.0;
                ++i;
                break;
            case kFalseTag:
                ++i;
                break;
            default:
                return std::nullopt;
        }
        if (count < out.size()) {
            out[count] = value;
        }
    }
    return count;
}

std::optional<JsonValue> JsonValue::foundValue(const KeyedScalars& found, std::size_t key) const {
    if (!found.has(key)) {
        return std::nullopt;
    }
    const simdjson::internal::tape_ref at(tapeOf(element_).doc, found.at_[key]);
    std::array<std::byte, 16> storage{};
    std::memcpy(storage.data(), &at, sizeof(at));
    return JsonValue(document_, storage.data());
}

bool JsonValue::leadingNumbers(double* out, std::size_t count) const {
    using simdjson::internal::tape_type;
    const simdjson::internal::tape_ref at = tapeOf(element_);
    const std::uint64_t* tape = at.doc->tape.get();
    const std::uint64_t head = tape[at.json_index];
    if ((head >> 56) != tapeTag(tape_type::START_ARRAY)) {
        return false;
    }
    // Between an array's opening word and its closing one (at the index the opening word
    // holds, less one) lie its elements; a number is a tag word and its value in the next.
    const std::size_t end = static_cast<std::uint32_t>(head) - 1;
    std::size_t i = at.json_index + 1;
    for (std::size_t n = 0; n < count; ++n, i += 2) {
        if (i >= end) {
            return false;
        }
        const auto tag = static_cast<std::uint8_t>(tape[i] >> 56);
        if (tag == tapeTag(tape_type::DOUBLE)) {
            std::memcpy(&out[n], &tape[i + 1], sizeof(double));
        } else if (tag == tapeTag(tape_type::INT64)) {
            std::int64_t number = 0;
            std::memcpy(&number, &tape[i + 1], sizeof(number));
            out[n] = static_cast<double>(number);
        } else if (tag == tapeTag(tape_type::UINT64)) {
            std::uint64_t number = 0;
            std::memcpy(&number, &tape[i + 1], sizeof(number));
            out[n] = static_cast<double>(number);
        } else {
            return false;
        }
    }
    return true;
}

std::string JsonValue::toJsonString() const {
    return simdjson::minify(elementOf(element_));
}

}  // namespace platform::core
