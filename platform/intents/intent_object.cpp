/*
 * Builds intent objects and moves them through keyed archives. The public constructor fixes the
 * class name "IntentObject", while the protected one and ofClass take any name. archive() always
 * writes the display string, and writes the identifier and pronunciation hint only when they are
 * set. fromArchive refuses an archive whose class differs from the expected one or that lacks a
 * display string, and reads absent optionals as none. fromArchivedData parses the bytes first and
 * gives none when they do not parse.
 */
#include "platform/intents/intent_object.hpp"

namespace platform::intents {

IntentObject::IntentObject(std::optional<std::string> identifier, std::string displayString,
                           std::optional<std::string> pronunciationHint)
    : IntentObject("IntentObject", std::move(identifier), std::move(displayString),
                   std::move(pronunciationHint)) {}

IntentObject::IntentObject(std::string className, std::optional<std::string> identifier,
                           std::string displayString, std::optional<std::string> pronunciationHint)
    : className_(std::move(className)),
      identifier_(std::move(identifier)),
      displayString_(std::move(displayString)),
      pronunciationHint_(std::move(pronunciationHint)) {}

core::KeyedArchiver IntentObject::archive() const {
    core::KeyedArchiver out(className_);
    if (identifier_) {
        out.encodeString("identifier", *identifier_);
    }
    out.encodeString("displayString", displayString_);
    if (pronunciationHint_) {
        out.encodeString("pronunciationHint", *pronunciationHint_);
    }
    return out;
}

std::optional<IntentObject> IntentObject::fromArchive(const core::KeyedUnarchiver& archive,
                                                      const std::string& expectedClass) {
    if (archive.className() != expectedClass) {
        return std::nullopt;
    }
    auto display = archive.decodeString("displayString");
    if (!display) {
        return std::nullopt;
    }
    // The expected class, equal to the archive's by this point, becomes the object's class.
    return IntentObject(expectedClass, archive.decodeString("identifier"), *display,
                        archive.decodeString("pronunciationHint"));
}

std::optional<IntentObject> IntentObject::fromArchivedData(const core::PlistData& bytes,
                                                           const std::string& expectedClass) {
    auto archive = core::KeyedUnarchiver::fromBytes(bytes);
    return archive ? fromArchive(*archive, expectedClass) : std::nullopt;
}

}  // namespace platform::intents
