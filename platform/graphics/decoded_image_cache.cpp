#include "platform/graphics/decoded_image_cache.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/atomic_file.hpp"
#include "platform/core/paths.hpp"

namespace platform::graphics {

namespace {

/// What a cached file starts with; the pixels follow at kPixelsOffset, rows of `stride`
/// bytes, in Cairo's ARGB32. The source is named by its size and modification time, which a
/// cached copy is checked by, and in a copy shipped with it by a digest of its bytes (an
/// installation keeps the bytes, not the times); a cached copy's digest is 0.
struct Header {
    std::array<char, 8> magic;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t stride;
    std::uint32_t reserved;
    std::int64_t sourceSize;
    std::int64_t sourceModified;
    std::uint64_t sourceDigest;
};
constexpr std::array<char, 8> kMagic{'R', 'I', 'R', 'I', 'A', 'R', 'G', '2'};
constexpr std::size_t kPixelsOffset = 64;
static_assert(sizeof(Header) <= kPixelsOffset);

/// One cached file per source path: FNV-1a of the path in the name.
std::filesystem::path cachedPath(const std::filesystem::path& source,
                                 const std::filesystem::path& folder) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : source.string()) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
    return folder / (source.stem().string() + "-" + hex.data() + ".argb");
}

/// FNV-1a over the file's 64-bit words, then its last bytes: a 2 MB picture in about a
/// millisecond. None when the file cannot be read.
std::optional<std::uint64_t> contentDigest(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(status.st_size);
    std::uint64_t hash = 14695981039346656037ULL;
    if (length == 0) {
        ::close(fd);
        return hash;
    }
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const unsigned char*>(address);
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 1099511628211ULL;
    }
    for (; at < length; ++at) {
        hash = (hash ^ bytes[at]) * 1099511628211ULL;
    }
    ::munmap(address, length);
    return hash;
}

/// What a copy must have been made from: the source's identity, and its digest where the
/// copy is checked by contents.
struct SourceVersion {
    core::FileIdentity identity;
    std::optional<std::uint64_t> digest;
};

const cairo_user_data_key_t kMappingKey{};

struct Mapping {
    void* address;
    std::size_t length;
};

/// Cairo's destroy function of the surface's user data, which owns the mapping.
void unmap(void* data) {
    const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(data));
    ::munmap(mapping->address, mapping->length);
}

/// The pixels of a copy made from this version of the source, mapped copy-on-write. A copy
/// is checked by the source's digest when one is given, else by its modification time.
std::optional<Image> mappedCopy(const std::filesystem::path& path, const SourceVersion& source,
                                double scale) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    Header header{};
    const bool readable =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    const auto length = static_cast<std::size_t>(status.st_size);
    const bool current =
        readable && header.magic == kMagic && header.sourceSize == source.identity.size &&
        (source.digest ? header.sourceDigest == *source.digest
                       : header.sourceModified == source.identity.modifiedNanoseconds) &&
        header.width > 0 && header.height > 0 && header.width <= 32767 && header.height <= 32767 &&
        header.stride == static_cast<std::uint32_t>(cairo_format_stride_for_width(
                             CAIRO_FORMAT_ARGB32, static_cast<int>(header.width))) &&
        length == kPixelsOffset + std::size_t{header.stride} * header.height;
    void* address =
        current ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (address == MAP_FAILED) {
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(address) + kPixelsOffset, CAIRO_FORMAT_ARGB32,
        static_cast<int>(header.width), static_cast<int>(header.height),
        static_cast<int>(header.stride));
    auto mapping = std::make_unique<Mapping>(Mapping{address, length});
    if (cairo_surface_set_user_data(surface, &kMappingKey, mapping.get(), unmap) !=
        CAIRO_STATUS_SUCCESS) {
        ::munmap(address, length);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    static_cast<void>(mapping.release());  // the surface's now
    return Image::fromSurface(surface, scale);
}

bool writeCopy(const Image& image, const std::filesystem::path& path,
               const core::FileIdentity& source, std::uint64_t digest = 0) {
    cairo_surface_t* surface = image.surface();
    if (surface == nullptr || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    cairo_surface_flush(surface);
    Header header{};
    header.magic = kMagic;
    header.width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface));
    header.height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface));
    header.stride = static_cast<std::uint32_t>(cairo_image_surface_get_stride(surface));
    header.sourceSize = source.size;
    header.sourceModified = source.modifiedNanoseconds;
    header.sourceDigest = digest;
    std::array<char, kPixelsOffset> head{};
    std::memcpy(head.data(), &header, sizeof header);
    // The pixels are written from the surface itself: a joined copy would be as large again,
    // every page of it a fault.
    const std::array<std::string_view, 2> parts{
        std::string_view(head.data(), head.size()),
        std::string_view(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)),
                         std::size_t{header.stride} * header.height)};
    core::makePrivateFolder(path.parent_path().string());
    return core::writeFileAtomically(path.string(), parts);
}

/// The copy shipped beside this version of the source, mapped, when it was made from the
/// source's bytes. The source is read for its digest only when there is such a copy.
std::optional<Image> mappedShippedCopy(const std::filesystem::path& source,
                                       const core::FileIdentity& identity, double scale) {
    const auto shipped = shippedDecodedImagePath(source);
    std::error_code error;
    if (!std::filesystem::is_regular_file(shipped, error)) {
        return std::nullopt;
    }
    const auto digest = contentDigest(source);
    return digest ? mappedCopy(shipped, {identity, digest}, scale) : std::nullopt;
}

}  // namespace

std::filesystem::path shippedDecodedImagePath(const std::filesystem::path& source) {
    return std::filesystem::path(source).replace_extension(".argb");
}

std::optional<Image> decodedImageCached(const std::filesystem::path& source,
                                        const std::filesystem::path& cacheFolder, double scale) {
    const auto identity = core::fileIdentity(source.string());
    if (!identity) {
        return std::nullopt;
    }
    const auto path = cachedPath(std::filesystem::absolute(source), cacheFolder);
    if (auto cached = mappedCopy(path, {*identity, std::nullopt}, scale)) {
        return cached;
    }
    if (auto shipped = mappedShippedCopy(source, *identity, scale)) {
        return shipped;
    }
    auto decoded = Image::fromFile(source, scale);
    // Only a source that stayed the same while it was read is cached as that version.
    if (decoded && core::fileIdentity(source.string()) == identity) {
        writeCopy(*decoded, path, *identity);
    }
    return decoded;
}

std::optional<Image> shippedOrDecodedImage(const std::filesystem::path& source, double scale) {
    const auto identity = core::fileIdentity(source.string());
    if (!identity) {
        return std::nullopt;
    }
    if (auto shipped = mappedShippedCopy(source, *identity, scale)) {
        return shipped;
    }
    return Image::fromFile(source, scale);
}

bool writeShippedDecodedImage(const std::filesystem::path& source,
                              const std::filesystem::path& destination) {
    const auto identity = core::fileIdentity(source.string());
    const auto digest = contentDigest(source);
    if (!identity || !digest) {
        return false;
    }
    const auto decoded = Image::fromFile(source);
    return decoded && core::fileIdentity(source.string()) == identity &&
           writeCopy(*decoded, destination, *identity, *digest);
}

}  // namespace platform::graphics
