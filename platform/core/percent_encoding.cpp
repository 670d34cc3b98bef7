#include "platform/core/percent_encoding.hpp"

#include <array>
#include <cstdint>

namespace platform::core {

namespace {

bool isAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view extraCharacters(URLCharacterSet set) {
    switch (set) {
        case URLCharacterSet::host:
            return "!$&'()*+,-.:;=[]_~";
        case URLCharacterSet::path:
            return "!$&'()*+,-./:=@_~";
        case URLCharacterSet::query:
        case URLCharacterSet::fragment:
            return "!$&'()*+,-./:;=?@_~";
        case URLCharacterSet::user:
        case URLCharacterSet::password:
            return "!$&'()*+,-.;=_~";
        case URLCharacterSet::pathSegment:
            return "!$&'()*+,-.:=@_~";
    }
    return "";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

std::string encodeBytes(std::string_view text, URLCharacterSet allowed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, allowed)) {
            out.push_back(c);
        } else {
            appendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

}  // namespace

bool isAllowed(char c, URLCharacterSet set) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
        return false;
    }
    return isAlnum(byte) || extraCharacters(set).find(c) != std::string_view::npos;
}

bool isValidUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        static constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::optional<std::string> addingPercentEncoding(std::string_view text, URLCharacterSet allowed) {
    if (!isValidUTF8(text)) {
        return std::nullopt;
    }
    return encodeBytes(text, allowed);
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isValidUTF8(out)) {
        return std::nullopt;
    }
    return out;
}

std::string encodePathSegment(std::string_view value) {
    return encodeBytes(value, URLCharacterSet::pathSegment);
}

std::optional<std::string> safePathSegment(std::string_view value) {
    if (value == "." || value == "..") {
        return std::nullopt;
    }
    return encodePathSegment(value);
}

}  // namespace platform::core
