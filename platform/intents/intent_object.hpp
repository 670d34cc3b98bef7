#pragma once

#include <optional>
#include <string>

#include "platform/core/keyed_archive.hpp"
#include "platform/core/property_list.hpp"

namespace platform::intents {

/// A value that an intent parameter can hold beyond text: an identifier, the text shown
/// and spoken for it, and an optional pronunciation hint. Subclasses name their class,
/// which archives carry and decoders check (secure archiving: an archive of another class
/// is refused).
class IntentObject {
  public:
    IntentObject(std::optional<std::string> identifier, std::string displayString,
                 std::optional<std::string> pronunciationHint = std::nullopt);
    virtual ~IntentObject() = default;
    IntentObject(const IntentObject&) = default;
    IntentObject& operator=(const IntentObject&) = default;

    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::string& displayString() const { return displayString_; }
    const std::optional<std::string>& pronunciationHint() const { return pronunciationHint_; }
    const std::string& className() const { return className_; }
    /// An object of the named class (as an archive or a host's request names it).
    static IntentObject ofClass(std::string className, std::optional<std::string> identifier,
                                std::string displayString,
                                std::optional<std::string> pronunciationHint = std::nullopt) {
        return IntentObject(std::move(className), std::move(identifier), std::move(displayString),
                            std::move(pronunciationHint));
    }

    core::KeyedArchiver archive() const;
    core::PlistData archivedData() const { return archive().finish(); }
    /// The object of an archive whose class is `expectedClass`; none otherwise.
    static std::optional<IntentObject> fromArchive(const core::KeyedUnarchiver& archive,
                                                   const std::string& expectedClass);
    static std::optional<IntentObject> fromArchivedData(const core::PlistData& bytes,
                                                        const std::string& expectedClass);

    friend bool operator==(const IntentObject& a, const IntentObject& b) {
        return a.className_ == b.className_ && a.identifier_ == b.identifier_ &&
               a.displayString_ == b.displayString_ && a.pronunciationHint_ == b.pronunciationHint_;
    }

  protected:
    IntentObject(std::string className, std::optional<std::string> identifier,
                 std::string displayString, std::optional<std::string> pronunciationHint);

  private:
    std::string className_;
    std::optional<std::string> identifier_;
    std::string displayString_;
    std::optional<std::string> pronunciationHint_;
};

}  // namespace platform::intents
