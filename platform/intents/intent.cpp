/*
 * Archives an intent's parameters and suggested phrase under its class name, and restores them
 * only from an archive of that same class.
 */
#include "platform/intents/intent.hpp"

namespace platform::intents {

core::PlistData Intent::archivedData() const {
    core::KeyedArchiver archive(className_);
    parameters_.encode(archive);
    if (phrase_) {
        archive.encodeString("$suggestedInvocationPhrase", *phrase_);
    }
    return archive.finish();
}

bool Intent::restore(const core::PlistData& bytes) {
    auto archive = core::KeyedUnarchiver::fromBytes(bytes);
    if (!archive || archive->className() != className_) {
        return false;
    }
    parameters_ = IntentParameters::decode(*archive);
    // An archive without the phrase clears any phrase set before.
    phrase_ = archive->decodeString("$suggestedInvocationPhrase");
    return true;
}

}  // namespace platform::intents
