/*
 * Converts between PlistValue trees and libplist nodes, and reads and writes property lists as XML
 * text, binary bytes and files. Writing builds a libplist tree with toNode, serialises it, and
 * frees the tree through its root. Reading first screens the bytes for texts holding a NUL
 * character, which libplist would abort on. It then parses with libplist and turns the tree back
 * into values with fromNode, refusing the whole document if any node cannot be converted or lies
 * too deep. Dates are shifted between the 1970 count kept by Date and libplist's 2001 count, and
 * split into whole seconds and microseconds.
 */
#include "platform/core/property_list.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/core/atomic_file.hpp"
#include "platform/core/capped_read.hpp"
#include "platform/core/log.hpp"

namespace platform::core {

namespace {

// libplist counts dates from 2001-01-01 00:00 UTC in a 32-bit second count.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
// Deeper documents are refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// Frees a libplist node together with every child it holds, so one Node owning a root releases the
// whole tree.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Releases the strings and the dictionary iterator that libplist hands out with malloc.
struct MallocDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// Converts a 1970-based Date into libplist's 2001-based pair of whole seconds and microseconds,
// clamped to the 32-bit second range.
plist_t newDate(Date date) {
    double seconds = date.secondsSince1970 - kSecondsFrom1970To2001;
    // NaN becomes the 2001 instant itself; otherwise the fmax below would turn it into the
    // earliest date that can be stored.
    if (std::isnan(seconds)) {
        seconds = 0.0;
    }
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    seconds = std::fmin(std::fmax(seconds, kMin), kMax);
    // Whole seconds and microseconds carry the same sign, as libplist adds them up.
    double whole = std::trunc(seconds);
    double micros = std::round((seconds - whole) * 1e6);
    // Rounding can reach a whole second: 2.9999996 s gives whole 2 and micros 1,000,000, which is
    // carried into whole 3 and micros 0.
    if (std::fabs(micros) >= 1e6) {
        whole += micros > 0 ? 1.0 : -1.0;
        micros = 0.0;
    }
    return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(micros));
}

// Rebuilds a 1970-based Date from the node's seconds and its unsigned microseconds.
Date dateOf(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // libplist hands back the fraction without its sign.
    double fraction = static_cast<double>(micros) / 1e6;
    // A negative second count takes the fraction away from it: seconds -5 with 250,000 micros
    // gives -5.25.
    double value = seconds < 0 ? seconds - fraction : seconds + fraction;
    return Date{value + kSecondsFrom1970To2001};
}

// Builds a libplist node for a value, recursing through arrays and dictionaries, which receive
// their children as they are appended.
plist_t toNode(const PlistValue& value) {
    struct Visitor {
        plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
        plist_t operator()(std::int64_t integer) const {
            // The signed integer's bits are stored as unsigned; fromNode casts them back to
            // signed.
            return plist_new_uint(static_cast<std::uint64_t>(integer));
        }
        plist_t operator()(double real) const { return plist_new_real(real); }
        plist_t operator()(bool flag) const { return plist_new_bool(flag ? 1 : 0); }
        plist_t operator()(Date date) const { return newDate(date); }
        plist_t operator()(const PlistData& data) const {
            return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
        }
        plist_t operator()(const PlistArray& array) const {
            plist_t node = plist_new_array();
            for (const auto& item : array) {
                plist_array_append_item(node, toNode(item));
            }
            return node;
        }
        plist_t operator()(const PlistDictionary& dictionary) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : dictionary) {
                plist_dict_set_item(node, key.c_str(), toNode(item));
            }
            return node;
        }
    };
    // One visitor overload for each alternative of PlistValue::Storage.
    return std::visit(Visitor{}, value.storage());
}

// Turns a libplist node into a value. Null, an unknown type, or a depth beyond kMaxDepth (the root
// is depth 0) gives none, and any child that fails fails every node above it.
std::optional<PlistValue> fromNode(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return PlistValue(flag != 0);
        }
        case PLIST_UINT: {
            std::uint64_t integer = 0;
            plist_get_uint_val(node, &integer);
            return PlistValue(static_cast<std::int64_t>(integer));
        }
        case PLIST_UID: {
            std::uint64_t integer = 0;
            plist_get_uid_val(node, &integer);
            return PlistValue(static_cast<std::int64_t>(integer));
        }
        case PLIST_REAL: {
            double real = 0.0;
            plist_get_real_val(node, &real);
            return PlistValue(real);
        }
        case PLIST_STRING: {
            // Read in place: the copying reader asserts (ending the process) on a string that
            // holds a NUL, which the check of the bytes before the parse does not always see.
            // Such a list is refused, as that check refuses it.
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (text == nullptr) {
                // A string node without text reads as an empty text.
                return PlistValue(std::string());
            }
            // strnlen stops at the first NUL, so a shorter count means the text holds one.
            if (::strnlen(text, length) != length) {
                return std::nullopt;
            }
            return PlistValue(std::string(text, length));
        }
        case PLIST_KEY: {
            char* raw = nullptr;
            plist_get_key_val(node, &raw);
            // The key's text is a malloc'd copy and is freed when this scope ends.
            std::unique_ptr<char, MallocDeleter> text(raw);
            return PlistValue(std::string(text ? text.get() : ""));
        }
        case PLIST_DATE:
            return PlistValue(dateOf(node));
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            PlistData data;
            if (bytes != nullptr && length > 0) {
                const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
                data.assign(begin, begin + length);
            }
            return PlistValue(std::move(data));
        }
        case PLIST_ARRAY: {
            PlistArray array;
            std::uint32_t size = plist_array_get_size(node);
            array.reserve(size);
            for (std::uint32_t i = 0; i < size; ++i) {
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                array.push_back(std::move(*item));
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
            PlistDictionary dictionary;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            // The iterator is malloc'd by libplist and freed on every way out of the loop,
            // including the early return.
            std::unique_ptr<void, MallocDeleter> iteratorOwner(iterator);
            while (true) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &rawKey, &item);
                std::unique_ptr<char, MallocDeleter> key(rawKey);
                // The iterator reports the end by leaving item null; the key handed out in that
                // same step is still freed by its owner above.
                if (item == nullptr) {
                    break;
                }
                auto converted = fromNode(item, depth + 1);
                if (!converted) {
                    return std::nullopt;
                }
                // A null key is stored as an empty text, and a repeated key keeps the last value
                // read.
                dictionary.insert_or_assign(std::string(key ? key.get() : ""),
                                            std::move(*converted));
            }
            return PlistValue(std::move(dictionary));
        }
        case PLIST_NONE:
            break;
    }
    return std::nullopt;
}

// Reads `width` bytes starting at `at` as one big-endian number, so 0x01 0x02 with width 2 gives
// 258. The caller keeps every byte it reads inside `bytes`.
std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

/// Whether a binary list holds a text with a NUL character. libplist aborts the process on
/// reading such a text back (an assertion on its length), so such a file is refused whole.
bool binaryHoldsNulText(std::string_view bytes) {
    constexpr std::size_t kTrailer = 32;
    // Anything too short to hold a header and the 32-byte trailer, or not starting with "bplist",
    // is left for the text check.
    if (bytes.size() < 8 + kTrailer || bytes.substr(0, 6) != "bplist") {
        return false;
    }
    const std::size_t trailer = bytes.size() - kTrailer;
    // The trailer gives the width of each offset, the object count and the start of the offset
    // table.
    const auto offsetWidth = static_cast<std::size_t>(readBigEndian(bytes, trailer + 6, 1));
    const std::uint64_t objects = readBigEndian(bytes, trailer + 8, 8);
    const std::uint64_t table = readBigEndian(bytes, trailer + 24, 8);
    // These checks keep the whole offset table before the trailer, so no read below leaves the
    // buffer.
    if (offsetWidth == 0 || offsetWidth > 8 || table >= trailer ||
        objects > (trailer - table) / offsetWidth) {
        return false;  // malformed: libplist refuses it on its own
    }
    for (std::uint64_t i = 0; i < objects; ++i) {
        const auto offset =
            readBigEndian(bytes, static_cast<std::size_t>(table + i * offsetWidth), offsetWidth);
        // An offset pointing into or past the trailer is skipped rather than read.
        if (offset >= trailer) {
            continue;
        }
        auto at = static_cast<std::size_t>(offset);
        const auto marker = static_cast<unsigned char>(bytes[at++]);
        const unsigned kind = marker >> 4;
        // Only the three text marker kinds are inspected; every other object is skipped.
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) {
            continue;
        }
        std::uint64_t length = marker & 0xF;
        // A low nibble of 0xF means the length follows as an integer whose width is 2 to the power
        // of its marker's low two bits: marker byte 0x10 gives a 1-byte length.
        if (length == 0xF) {
            if (at >= trailer) {
                continue;
            }
            const std::size_t width = std::size_t{1}
                                      << (static_cast<unsigned char>(bytes[at]) & 0x3);
            if (at + 1 + width > trailer) {
                continue;
            }
            length = readBigEndian(bytes, at + 1, width);
            at += 1 + width;
        }
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        // A length that would run into the trailer is skipped; kind 6 counts two-byte units, so a
        // zero unit there is a NUL too.
        if (length > (trailer - at) / unit) {
            continue;
        }
        for (std::uint64_t k = 0; k < length; ++k) {
            if (readBigEndian(bytes, at + static_cast<std::size_t>(k * unit),
                              static_cast<std::size_t>(unit)) == 0) {
                return true;
            }
        }
    }
    return false;
}

/// Whether a text list holds or names a NUL character ("&#0;", "&#x00;"), which libplist would read
/// into a text and then abort on, as above.
bool xmlNamesNulCharacter(std::string_view bytes) {
    // Outside the binary form, any raw NUL byte refuses the document.
    if (bytes.substr(0, 6) != "bplist" && bytes.find('\0') != std::string_view::npos) {
        return true;  // no text list may hold a raw NUL
    }
    for (auto at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
        std::size_t digit = at + 2;
        if (digit < bytes.size() && (bytes[digit] == 'x' || bytes[digit] == 'X')) {
            ++digit;
        }
        const std::size_t first = digit;
        while (digit < bytes.size() && bytes[digit] == '0') {
            ++digit;
        }
        // At least one '0' must come directly before ';': "&#000;" and "&#x0;" match, while
        // "&#10;", "&#x0a;" and "&#x;" do not.
        if (digit > first && digit < bytes.size() && bytes[digit] == ';') {
            return true;
        }
    }
    return false;
}

std::optional<PlistValue> parse(const char* bytes, std::size_t size) {
    // libplist takes a 32-bit length, so larger inputs are refused before it is called, as are
    // empty ones.
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const std::string_view text(bytes, size);
    if (binaryHoldsNulText(text) || xmlNamesNulCharacter(text)) {
        return std::nullopt;
    }
    // A failed parse leaves raw null, and fromNode then answers none.
    plist_t raw = nullptr;
    plist_from_memory(bytes, static_cast<std::uint32_t>(size), &raw);
    Node root(raw);
    return fromNode(root.get(), 0);
}

}  // namespace

std::string plistToXml(const PlistValue& value) {
    Node root(toNode(value));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // When libplist produces no XML, the result is an empty text.
    std::string text(xml != nullptr ? xml : "", xml != nullptr ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

PlistData plistToBinary(const PlistValue& value) {
    Node root(toNode(value));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    PlistData data;
    if (bytes != nullptr) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
        data.assign(begin, begin + length);
    }
    plist_to_bin_free(bytes);
    return data;
}

std::optional<PlistValue> plistFromBytes(std::string_view bytes) {
    return parse(bytes.data(), bytes.size());
}

std::optional<PlistValue> plistFromBytes(const PlistData& bytes) {
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool writePlistFileAtomically(const std::string& path, const PlistValue& value,
                              PlistFormat format) {
    if (format == PlistFormat::xml) {
        return writeFileAtomically(path, plistToXml(value));
    }
    PlistData bytes = plistToBinary(value);
    // An empty result means serialising failed, so nothing is written and the old file is kept.
    if (bytes.empty()) {
        return false;
    }
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<PlistValue> readPlistFile(const std::string& path) {
    // Property-list files of ours hold at most a few megabytes (the URL cache is the largest);
    // a larger one is refused before anything of it is read.
    constexpr std::size_t maxBytes = 32 * 1024 * 1024;
    auto read = readRegularFile(path, maxBytes);
    if (!read.contents) {
        // A missing file is the usual case and returns none without a warning; every other failure
        // is logged.
        if (read.failure != FileReadFailure::missing) {
            logWarning("property list", path,
                       " not read: ", describeReadFailure(read.failure, maxBytes));
        }
        return std::nullopt;
    }
    auto value = plistFromBytes(*read.contents);
    if (!value) {
        logWarning("property list", path, " not read: not a property list");
    }
    return value;
}

std::optional<double> plistNumber(const PlistValue& value) {
    if (const auto* real = value.get<double>()) {
        return *real;
    }
    if (const auto* whole = value.get<std::int64_t>()) {
        // Integers beyond 2^53 lose precision: 2^53 + 1 reads as 2^53.
        return static_cast<double>(*whole);
    }
    return std::nullopt;
}

std::optional<std::int64_t> plistWholeNumber(const PlistValue& value) {
    if (const auto* whole = value.get<std::int64_t>()) {
        return *whole;
    }
    if (const auto* real = value.get<double>()) {
        constexpr double kLimit = 9223372036854775808.0;  // 2^63, exactly
        // The exclusive bounds keep the truncated value inside the int64 range, so the cast is
        // defined; NaN and the infinities fail isfinite. For example, -2.7 gives -2.
        if (std::isfinite(*real) && *real > -kLimit && *real < kLimit) {
            return static_cast<std::int64_t>(std::trunc(*real));
        }
    }
    return std::nullopt;
}

}  // namespace platform::core
