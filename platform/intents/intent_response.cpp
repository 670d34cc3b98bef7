/*
 * Archives a response's parameters and optional user activity under its class name. It restores
 * both only from an archive of that same class.
 */
#include "platform/intents/intent_response.hpp"

namespace platform::intents {

core::PlistData IntentResponse::archivedData() const {
    core::KeyedArchiver archive(className_);
    parameters_.encode(archive);
    if (userActivity_) {
        archive.encodeArchive("$userActivity", userActivity_->archive());
    }
    return archive.finish();
}

bool IntentResponse::restore(const core::PlistData& bytes) {
    auto archive = core::KeyedUnarchiver::fromBytes(bytes);
    if (!archive || archive->className() != className_) {
        return false;
    }
    parameters_ = IntentParameters::decode(*archive);
    // Cleared first, so an archive without "$userActivity" leaves no activity from before.
    userActivity_.reset();
    if (auto nested = archive->decodeArchive("$userActivity")) {
        userActivity_ = UserActivity::fromArchive(*nested);
    }
    return true;
}

}  // namespace platform::intents
