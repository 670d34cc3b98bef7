/*
 * Writes an INGV event into a keyed archive and reads it back. encodeWithCoder puts each field
 * under a short key, leaving out absent numbers and flags but writing an explicit null for absent
 * optional texts and related events. fromCoder rebuilds an event from those keys and refuses
 * archives that lack eventID, agency, distretto or the origin time. archivedData and
 * fromArchivedData wrap the two in an archiver tagged with archiveClassName, so an archive of
 * another class is rejected. The two key tables drive both directions, so adding an entry there
 * adds it to writing and reading at once.
 */
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ascii_text.hpp"

#include "model/ingv_event.hpp"

namespace riri {

namespace core = platform::core;

namespace {

/// The optional texts and error figures, by archive key, in the order they are written.
constexpr std::array<std::pair<const char*, OptionalText INGVEvent::*>, 6> kOptionalTexts{{
    {"geocode", &INGVEvent::geocode},
    {"cc", &INGVEvent::geocode_cc},
    {"st", &INGVEvent::state},
    {"cnt", &INGVEvent::cnt},
    {"link", &INGVEvent::link},
    {"launchmap", &INGVEvent::launchMap},
}};
// Integer error figures, used like kOptionalTexts on both sides, but written only when present.
constexpr std::array<std::pair<const char*, std::optional<std::int64_t> INGVEvent::*>, 4>
    kErrorFigures{{
        {"derr", &INGVEvent::derr},
        {"herr", &INGVEvent::herr},
        {"phc", &INGVEvent::phc},
        {"stc", &INGVEvent::stc},
    }};

// An absent text gets an explicit null under its key instead of being left out.
void encodeOptionalText(core::KeyedArchiver& coder, const std::string& key,
                        const OptionalText& value) {
    if (value) {
        coder.encodeString(key, value->str());
    } else {
        coder.encodeNull(key);
    }
}

// The encodeIfPresent overloads leave the key out entirely when the value is absent.
void encodeIfPresent(core::KeyedArchiver& coder, const std::string& key,
                     const std::optional<std::string_view>& value) {
    if (value) {
        coder.encodeString(key, std::string(*value));
    }
}

void encodeIfPresent(core::KeyedArchiver& coder, const std::string& key,
                     const std::optional<std::int64_t>& value) {
    if (value) {
        coder.encodeInteger(key, *value);
    }
}

void encodeIfPresent(core::KeyedArchiver& coder, const std::string& key,
                     const std::optional<bool>& value) {
    if (value) {
        coder.encodeBool(key, *value);
    }
}

/// The identifiers joined with ",", which reads back by splitting at ",". A list that text
/// cannot carry (no identifier at all, or one holding a comma) is kept as a list of texts.
void encodeRelatedEvents(core::KeyedArchiver& coder,
                         const std::optional<std::vector<std::string>>& related) {
    const std::string key = "relatedEvents";
    if (!related) {
        coder.encodeNull(key);
        return;
    }
    // Example: {"a","b"} is written as the text "a,b"; {"x,y"} must stay a list, since its text
    // would split back into two identifiers.
    const bool textCarriesIt =
        !related->empty() && std::none_of(related->begin(), related->end(), [](const auto& id) {
            return id.find(',') != std::string::npos;
        });
    if (textCarriesIt) {
        coder.encodeString(key, core::joinedText(*related, ","));
    } else {
        coder.encodeStringList(key, *related);
    }
}

std::optional<std::vector<std::string>> decodeRelatedEvents(const core::KeyedUnarchiver& coder) {
    // The text form is tried first, and the list form is read only when the key holds no string.
    if (auto text = coder.decodeString("relatedEvents")) {
        const auto parts = core::splitText(*text, ',');
        return std::vector<std::string>(parts.begin(), parts.end());
    }
    return coder.decodeStringList("relatedEvents");
}

}  // namespace

// The fields are written under fixed short keys, which fromCoder reads back under the same names.
void INGVEvent::encodeWithCoder(core::KeyedArchiver& coder) const {
    coder.encodeString("eventID", eventID);
    coder.encodeFloat("ma", magnitude);
    coder.encodeDouble("lat", coordinate.latitude);
    coder.encodeDouble("lon", coordinate.longitude);
    encodeRelatedEvents(coder, relatedEvents);
    coder.encodeString("agency", agency);
    coder.encodeString("mt", mt);
    coder.encodeString("distretto", distretto);
    for (const auto& [key, member] : kOptionalTexts) {
        encodeOptionalText(coder, key, this->*member);
    }
    if (depth) {
        coder.encodeDouble("depth", *depth);
    }
    encodeIfPresent(coder, "pop100", pop100);
    encodeIfPresent(coder, "onWater", onWater);
    coder.encodeDate("ot", timestamp);
    // title and subtitle are derived from other fields and the current time; they are written for
    // readers of the archive, and fromCoder never reads them back.
    coder.encodeString("title", title());
    coder.encodeString("subtitle", subtitle());
    // Evaluation mode and status go through their accessors on both sides, so the archive holds
    // what the getters return and the setters receive.
    encodeIfPresent(coder, "evaluationMode", evaluationMode());
    encodeIfPresent(coder, "evaluationStatus", evaluationStatus());
    encodeIfPresent(coder, "rev", rev);
    for (const auto& [key, member] : kErrorFigures) {
        encodeIfPresent(coder, key, this->*member);
    }
    if (merr) {
        coder.encodeFloat("merr", *merr);
    }
    // fe is written from its view as a text when present and read back with decodeString.
    encodeIfPresent(coder, "fe", fe.view());
}

// The four required keys are read first, so nothing is built when any is missing. Every other key
// is optional, and magnitude, coordinate and mt fall back to 0, (0, 0) and an empty text.
std::shared_ptr<INGVEvent> INGVEvent::fromCoder(const core::KeyedUnarchiver& coder) {
    auto eventIDValue = coder.decodeString("eventID");
    auto agencyValue = coder.decodeString("agency");
    auto distrettoValue = coder.decodeString("distretto");
    auto timestampValue = coder.decodeDate("ot");
    if (!eventIDValue || !agencyValue || !distrettoValue || !timestampValue) {
        return nullptr;
    }
    auto event = makeEmpty();
    event->eventID = std::move(*eventIDValue);
    event->agency = std::move(*agencyValue);
    event->distretto = std::move(*distrettoValue);
    event->timestamp = *timestampValue;
    event->magnitude = coder.decodeFloat("ma").value_or(0.0f);
    event->coordinate = {coder.decodeDouble("lat").value_or(0.0),
                         coder.decodeDouble("lon").value_or(0.0)};
    event->mt = coder.decodeString("mt").value_or(std::string());
    event->relatedEvents = decodeRelatedEvents(coder);
    for (const auto& [key, member] : kOptionalTexts) {
        (*event).*member = coder.decodeString(key);
    }
    event->setEvaluationMode(coder.decodeString("evaluationMode"));
    event->setEvaluationStatus(coder.decodeString("evaluationStatus"));
    event->fe = coder.decodeString("fe");
    // Absent numbers and flags stay absent: an absent "rev" means reviewed, and an absent
    // depth is not a depth of 0.
    event->depth = coder.decodeDouble("depth");
    event->pop100 = coder.decodeInteger("pop100");
    for (const auto& [key, member] : kErrorFigures) {
        (*event).*member = coder.decodeInteger(key);
    }
    event->merr = coder.decodeFloat("merr");
    event->onWater = coder.decodeBool("onWater");
    event->rev = coder.decodeBool("rev");
    return event;
}

core::PlistData INGVEvent::archivedData() const {
    // The class name given here is what fromArchivedData compares, so both sides must use
    // archiveClassName.
    core::KeyedArchiver coder(archiveClassName);
    encodeWithCoder(coder);
    return coder.finish();
}

std::shared_ptr<INGVEvent> INGVEvent::fromArchivedData(const core::PlistData& bytes) {
    const auto coder = core::KeyedUnarchiver::fromBytes(bytes);
    // Undecodable bytes and archives of another class both give nullptr, as does a failure in
    // fromCoder.
    if (!coder || coder->className() != archiveClassName) {
        return nullptr;
    }
    return fromCoder(*coder);
}

}  // namespace riri
