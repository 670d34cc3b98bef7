/*
 * Computes MD5 with OpenSSL's one-shot EVP_Digest and returns it as lower-case hex.
 */
#include "platform/core/md5.hpp"

#include <openssl/evp.h>

#include <array>
#include <span>

#include "platform/core/hex_text.hpp"

namespace platform::core {

namespace {

std::string digestHex(const void* data, std::size_t size) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // On failure the result is empty; for MD5 length is 16, giving 32 hex digits.
    if (EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr) != 1) {
        return {};
    }
    return lowerHex(std::span(digest.data(), length));
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    return digestHex(bytes.data(), bytes.size());
}

std::string md5Hex(const std::vector<std::uint8_t>& bytes) {
    return digestHex(bytes.data(), bytes.size());
}

}  // namespace platform::core
