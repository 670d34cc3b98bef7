#include "platform/core/json_value.hpp"

#include <simdjson.h>

#include <cstring>
#include <mutex>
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
// fresh pages for every feed.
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

    void giveBack(std::unique_ptr<T> item) {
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

WarmPool<dom::parser>& parserPool() {
    static WarmPool<dom::parser> pool;
    return pool;
}

WarmPool<JsonValue::Document>& documentPool() {
    static WarmPool<JsonValue::Document> pool;
    return pool;
}

/// A parser borrowed from the pool for one parse.
class ParserLease {
  public:
    ParserLease() : parser_(parserPool().take()) {}
    ~ParserLease() { parserPool().giveBack(std::move(parser_)); }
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
            documentPool().giveBack(std::unique_ptr<JsonValue::Document>(document));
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

std::optional<JsonValue> JsonValue::parse(std::string_view json) {
    auto document = pooledDocument();
    simdjson::padded_string padded(json);
    dom::element root;
    auto error = ParserLease()->parse_into_document(document->document, padded).get(root);
    if (error) {
        return std::nullopt;
    }
    return JsonValue(std::move(document), &root);
}

std::optional<JsonValue> JsonValue::parseBuffer(const std::string& buffer) {
    static_assert(kParsePadding >= simdjson::SIMDJSON_PADDING);
    if (buffer.capacity() - buffer.size() < kParsePadding) {
        return parse(std::string_view(buffer));
    }
    auto document = pooledDocument();
    dom::element root;
    // The parser reads up to SIMDJSON_PADDING bytes past the end; they lie within the
    // buffer's own allocation.
    auto error = ParserLease()
                     ->parse_into_document(document->document,
                                           reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                           buffer.size(), false)
                     .get(root);
    if (error) {
        return std::nullopt;
    }
    return JsonValue(std::move(document), &root);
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

std::string JsonValue::toJsonString() const {
    return simdjson::minify(elementOf(element_));
}

}  // namespace platform::core
