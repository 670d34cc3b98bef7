#include "model/ingv_event.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <span>

#include "model/json_number.hpp"
#include "model/record_memory.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/iso_millis_date.hpp"
#include "platform/core/platform_settings.hpp"

namespace riri {

using json_number::integerValue;
using json_number::numberValue;
using platform::core::Date;
using platform::core::JsonValue;

namespace {

// ---------------------------------------------------------------------------------------------
// Small readers

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

/// Upper case without regard to the user's language (full case mapping: "ß" becomes "SS").
std::string upperCased(std::string_view text) {
    if (isAscii(text)) {
        return platform::core::asciiUppercased(text);
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

/// `upperCased` of a short ASCII text, written to `buffer`; none when the text does not fit or
/// is not ASCII. A reply's records each upper-case a region name, mostly too long for a
/// string's inline room: this spares an allocation per record.
template <std::size_t N>
std::optional<std::string_view> asciiUpperCasedInto(std::string_view text,
                                                    std::array<char, N>& buffer) {
    if (text.size() > N || !isAscii(text)) {
        return std::nullopt;
    }
    std::transform(text.begin(), text.end(), buffer.begin(), platform::core::asciiUppercase);
    return std::string_view(buffer.data(), text.size());
}

constexpr std::array<std::string_view, 2> kModeNames{"MANUAL", "AUTOMATIC"};
constexpr std::array<std::string_view, 5> kStatusNames{"PRELIMINARY", "CONFIRMED", "REVIEWED",
                                                       "FINAL", "REJECTED"};

/// `rev` of the nested form from its (upper-cased) mode and status.
std::optional<bool> reviewedFlagFromMode(const std::optional<std::string_view>& mode,
                                         const std::optional<std::string_view>& status) {
    if (!mode) {
        if (status == "PRELIMINARY") {
            return false;
        }
        if (status == "REVIEWED") {
            return true;
        }
        return std::nullopt;
    }
    if (*mode == "MANUAL") {
        if (status == "PRELIMINARY" || status == "REJECTED") {
            return std::nullopt;
        }
        return true;
    }
    if (*mode == "AUTOMATIC") {
        if (!status || *status == "PRELIMINARY") {
            return false;
        }
        if (*status == "REJECTED") {
            return std::nullopt;
        }
        return true;
    }
    return std::nullopt;
}

/// Names of the parts of a review code, as views of static texts, so that a record's optional
/// texts are built once, in place.
std::optional<std::string_view> modeNameOfPart(std::string_view part) {
    if (part == "0") {
        return "MANUAL";
    }
    if (part == "1") {
        return "AUTOMATIC";
    }
    return std::nullopt;
}

std::optional<std::string_view> statusNameOfPart(std::string_view part) {
    if (part.size() != 1 || part[0] < '0' || part[0] > '4') {
        return std::nullopt;
    }
    return kStatusNames[static_cast<std::size_t>(part[0] - '0')];
}

/// The mode of a review code's part: "0" manual, "1" automatic.
INGVEvent::ReviewMode modeOfPart(std::string_view part) {
    if (part.size() == 1 && (part[0] == '0' || part[0] == '1')) {
        return static_cast<INGVEvent::ReviewMode>(part[0] - '0' + 1);
    }
    return INGVEvent::ReviewMode::none;
}

/// The status of a review code's part: "0" preliminary ... "4" rejected.
INGVEvent::ReviewStatus statusOfPart(std::string_view part) {
    if (part.size() == 1 && part[0] >= '0' && part[0] <= '4') {
        return static_cast<INGVEvent::ReviewStatus>(part[0] - '0' + 1);
    }
    return INGVEvent::ReviewStatus::none;
}

std::optional<std::string> nameText(std::optional<std::string_view> name) {
    if (!name) {
        return std::nullopt;
    }
    return std::string(*name);
}

std::optional<std::string_view> continentName(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> table{{
        {"AF", "|Africa"},
        {"AN", "|Antarctica"},
        {"AS", "|Asia"},
        {"EU", "|Europa"},
        {"NA", "|Nordamerica"},
        {"OC", "|Oceania"},
        {"SA", "|Sudamerica"},
    }};
    if (code.size() != 2) {
        return std::nullopt;
    }
    for (const auto& [key, name] : table) {
        if (key[0] == code[0] && key[1] == code[1]) {
            return name;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Directive hook

struct TrackUserLocationHook {
    std::mutex mutex;
    std::function<void(bool)> hook;
};

TrackUserLocationHook& trackUserLocationHook() {
    static TrackUserLocationHook instance;
    return instance;
}

void setTrackUserLocation(bool value) {
    std::function<void(bool)> hook;
    {
        auto& shared = trackUserLocationHook();
        std::lock_guard lock(shared.mutex);
        hook = shared.hook;
    }
    // Called outside the lock so that the hook may itself install another hook.
    if (hook) {
        hook(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Compact form keys: one pass over the object's members picks out the values of the keys we
// read, as texts (views into the document) and numbers, so that no member value is copied.

enum CompactKey : std::size_t {
    kE_id,
    kP_id,
    kAgency,
    kP,
    kLat,
    kLon,
    kMa,
    kMa_low,
    kMa_high,
    kOt_epoch,
    kMt,
    kGeocode,
    kCc,
    kSt,
    kCnt,
    kLink,
    kLaunchmap,
    kTweetId,
    kRelated,
    kPop100,
    kOnwater,
    kDepth,
    kRs,
    kFe,
    kMerr,
    kDerr,
    kHerr,
    kPhc,
    kStc,
    kPayload,
    kTotal,
    kCompactKeyCount
};
static_assert(kCompactKeyCount <= JsonValue::KeySet::kMaxKeys, "every key fits one key set");

/// The compact keys, in the order of CompactKey.
const JsonValue::KeySet& compactKeys() {
    static const JsonValue::KeySet keys{
        "e_id",      "p_id",     "agency",  "p",       "lat",     "lon",     "ma",    "ma_low",
        "ma_high",   "ot_epoch", "mt",      "geocode", "cc",      "st",      "cnt",   "link",
        "launchmap", "tweetId",  "related", "pop100",  "onwater", "depth",   "rs",    "fe",
        "merr",      "derr",     "herr",    "phc",     "stc",     "payload", "total",
    };
    return keys;
}

/// The integer value of a scalar as `json_number::integerValue` reads it: a decimal cut toward
/// zero, a flag 0 or 1; none beyond the signed 64-bit range.
bool scalarInteger(const JsonValue::Scalar& scalar, std::int64_t& value) {
    using Kind = JsonValue::Kind;
    switch (scalar.kind) {
        case Kind::integer:
            if (!scalar.integer) {
                return false;
            }
            value = *scalar.integer;
            return true;
        case Kind::floating: {
            const auto truncated = json_number::truncatedInteger(scalar.number);
            if (!truncated) {
                return false;
            }
            value = *truncated;
            return true;
        }
        case Kind::boolean:
            value = scalar.flag ? 1 : 0;
            return true;
        default:
            return false;
    }
}

/// The values of one compact object's keys. Texts are views into the object's document and
/// stay valid while the scanned object lives.
class CompactScan {
  public:
    explicit CompactScan(const JsonValue& dict) : dict_(dict) {
        dict.readKeys(compactKeys(), values_);
    }

    bool has(CompactKey key) const { return values_.has(key); }
    std::optional<std::string_view> text(CompactKey key) const { return values_.textOf(key); }
    /// Sets `field` to the key's text, made by `maker`, when it has one (the field stays
    /// absent otherwise).
    template <class Maker>
    void copyText(CompactKey key, OptionalText& field, Maker& maker) const {
        if (auto view = text(key)) {
            field = maker.text(*view);
        }
    }
    /// The same for a field whose values recur across a list.
    template <class Maker>
    void copyRecurringText(CompactKey key, OptionalText& field, Maker& maker) const {
        if (auto view = text(key)) {
            field = maker.recurringText(*view);
        }
    }
    /// Any number; a flag counts as 0 or 1.
    std::optional<double> number(CompactKey key) const {
        double value = 0.0;
        return readNumber(key, value) ? std::optional(value) : std::nullopt;
    }
    std::optional<float> floatNumber(CompactKey key) const {
        double value = 0.0;
        return readNumber(key, value) ? std::optional(static_cast<float>(value)) : std::nullopt;
    }
    /// The integer value: a decimal cut toward zero, a flag 0 or 1; none beyond 64 bits.
    std::optional<std::int64_t> integer(CompactKey key) const {
        std::int64_t value = 0;
        return readInteger(key, value) ? std::optional(value) : std::nullopt;
    }

    // Setters of a field that is absent until then. They store the value alone: assigning a
    // whole optional made the compiler pass it through the stack, and the wide load of its
    // narrower fresh stores stalled on every field.
    void setNumber(CompactKey key, std::optional<double>& field) const {
        double value = 0.0;
        if (readNumber(key, value)) {
            field.emplace(value);
        }
    }
    void setFloat(CompactKey key, std::optional<float>& field) const {
        double value = 0.0;
        if (readNumber(key, value)) {
            field.emplace(static_cast<float>(value));
        }
    }
    void setInteger(CompactKey key, std::optional<std::int64_t>& field) const {
        std::int64_t value = 0;
        if (readInteger(key, value)) {
            field.emplace(value);
        }
    }
    /// The directive list, looked up only for the rare object that has one.
    std::optional<JsonValue> payload() const {
        return has(kPayload) ? dict_["payload"] : std::nullopt;
    }

  private:
    using Kind = JsonValue::Kind;

    bool readNumber(CompactKey key, double& value) const { return values_.numberOf(key, value); }
    bool readInteger(CompactKey key, std::int64_t& value) const {
        return values_.has(key) && scalarInteger(values_[key], value);
    }

    const JsonValue& dict_;
    JsonValue::KeyedScalars values_;
};

bool isArrayOfObjects(const JsonValue& value) {
    if (!value.isArray()) {
        return false;
    }
    bool allObjects = true;
    value.forEachElement(
        [&](const JsonValue& element) { allObjects = allObjects && element.isObject(); });
    return allObjects;
}

/// How many directives of a directive list ask to track the user's location.
unsigned trackUserLocationRequests(const JsonValue& payload) {
    unsigned requests = 0;
    payload.forEachElement([&](const JsonValue& directive) {
        const auto opt = directive["opt"];
        const auto opn = directive["opn"];
        const auto optText = opt ? opt->asText() : std::nullopt;
        const auto opnText = opn ? opn->asText() : std::nullopt;
        if (optText == "tul" && (opnText == "1" || opnText == "2")) {
            // Both values mean "track": the backend has used either over time.
            ++requests;
        }
    });
    return requests;
}

}  // namespace

// -------------------------------------------------------------------------------------------------

std::shared_ptr<INGVEvent> INGVEvent::makeEmpty() {
    // A constructor of its own, so that the record is not zero-filled before its members are
    // initialised (every member has its own initial value).
    struct Made : INGVEvent {
        Made() {}
    };
    return std::make_shared<Made>();
}

void INGVEvent::setTrackUserLocationHook(std::function<void(bool)> hook) {
    auto& shared = trackUserLocationHook();
    std::lock_guard lock(shared.mutex);
    shared.hook = std::move(hook);
}

std::optional<std::string> INGVEvent::evaluationModeName(
    const std::vector<std::string_view>& parts) {
    return parts.empty() ? std::nullopt : nameText(modeNameOfPart(parts[0]));
}

std::optional<std::string> INGVEvent::evaluationStatusName(
    const std::vector<std::string_view>& parts) {
    return parts.size() < 2 ? std::nullopt : nameText(statusNameOfPart(parts[1]));
}

std::optional<bool> INGVEvent::reviewedFlag(std::string_view forCode) {
    // Mode digit ("0", "1" or "-"), comma, status digit ("0".."4" or "-").
    if (forCode.size() != 3 || forCode[1] != ',') {
        return std::nullopt;
    }
    const char mode = forCode[0];
    const char status = forCode[2];
    if (mode != '0' && mode != '1' && mode != '-') {
        return std::nullopt;
    }
    switch (status) {
        case '0':
        case '4':
            return false;
        case '1':
        case '2':
        case '3':
            return true;
        case '-':
            // A manual event of unknown status counts as reviewed, an automatic one not.
            if (mode == '0') {
                return true;
            }
            if (mode == '1') {
                return false;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void INGVEvent::applyReviewCode(std::string_view code) {
    // The same as splitting at every comma and reading the first two parts, without building
    // the list: this runs for nearly every event of a feed, whose codes are all of the form
    // "0,2" (a search call would cost more than the code is long).
    otherReviewMode_.reset();
    otherReviewStatus_.reset();
    if (code.size() == 3 && code[1] == ',') {
        reviewMode_ = modeOfPart(code.substr(0, 1));
        reviewStatus_ = statusOfPart(code.substr(2, 1));
        rev = reviewedFlag(code);
        return;
    }
    const std::size_t comma = code.find(',');
    if (comma == std::string_view::npos) {
        reviewMode_ = modeOfPart(code);
        reviewStatus_ = ReviewStatus::none;
    } else {
        const std::string_view rest = code.substr(comma + 1);
        reviewMode_ = modeOfPart(code.substr(0, comma));
        reviewStatus_ = statusOfPart(rest.substr(0, rest.find(',')));
    }
    rev = reviewedFlag(code);
}

namespace {

/// The name of a review value: a known name by its position (after `none`), the kept text of
/// `other`, or none.
template <class Value, std::size_t N>
std::optional<std::string_view> reviewName(Value value, const OptionalText& other,
                                           const std::array<std::string_view, N>& names) {
    if (value == Value::none) {
        return std::nullopt;
    }
    if (value == Value::other) {
        return other.view();
    }
    return names[static_cast<std::size_t>(value) - 1];
}

template <class Value, std::size_t N>
void setReviewName(Value& value, OptionalText& other, const std::array<std::string_view, N>& names,
                   std::optional<std::string_view> name) {
    other.reset();
    value = Value::none;
    if (!name) {
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (*name == names[i]) {
            value = static_cast<Value>(i + 1);
            return;
        }
    }
    value = Value::other;
    other = *name;
}

}  // namespace

std::optional<std::string_view> INGVEvent::evaluationMode() const {
    return reviewName(reviewMode_, otherReviewMode_, kModeNames);
}

std::optional<std::string_view> INGVEvent::evaluationStatus() const {
    return reviewName(reviewStatus_, otherReviewStatus_, kStatusNames);
}

void INGVEvent::setEvaluationMode(std::optional<std::string_view> name) {
    setReviewName(reviewMode_, otherReviewMode_, kModeNames, name);
}

void INGVEvent::setEvaluationStatus(std::optional<std::string_view> name) {
    setReviewName(reviewStatus_, otherReviewStatus_, kStatusNames, name);
}

std::optional<Date> INGVEvent::parseDate(std::string_view text) {
    // The backend's own form is read without a formatter: a reply holds thousands.
    if (auto date = platform::core::parseIsoMillisDate(text)) {
        return date;
    }
    const std::string zone = platform::core::PlatformSettings::current().timeZoneIdentifier;
    using platform::core::parseMachineDate;
    if (auto date = parseMachineDate(text, "yyyy-MM-dd'T'HH:mm:ss.SSSZ", zone)) {
        return date;
    }
    if (auto date = parseMachineDate(text, "yyyy-MM-dd'T'HH:mm:SSSZ", zone)) {
        return date;
    }
    return parseMachineDate(text.substr(0, text.find('T')), "yyyy-MM-dd", zone);
}

// -------------------------------------------------------------------------------------------------
// Compact form

namespace {

/// A record of a list's block; its own type so that the block may make it.
struct ListedRecord final : INGVEvent {
    ListedRecord() {}
};

/// Bytes of texts that a compact event brings on average (identifier, place, link and a few
/// short codes): the first arena block of a list is sized by it.
constexpr std::size_t kExpectedTextBytes = 160;

}  // namespace

class INGVEventList::Block {
  public:
    explicit Block(std::size_t capacity)
        : texts(capacity * kExpectedTextBytes),
          memory_(takeWarmBlock(std::max<std::size_t>(capacity, 1) * sizeof(ListedRecord))),
          capacity_(std::max<std::size_t>(capacity, 1)) {}
    ~Block() {
        // Only records that hold heap memory of their own are destroyed: the others' texts lie
        // in the arena and the rest of their fields are plain values, so their destructors
        // would only walk the whole block once more (a tenth of a feed's decode).
        for (INGVEvent* record : holdingHeapMemory_) {
            std::destroy_at(static_cast<ListedRecord*>(record));
        }
        giveBackWarmBlock(std::move(memory_));
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// A new, empty record; none once the block is full.
    INGVEvent* make() {
        if (made_ == capacity_) {
            return nullptr;
        }
        auto* at = reinterpret_cast<ListedRecord*>(memory_.bytes.get()) + made_;
        ++made_;
        return std::construct_at(at);
    }

    /// How many more records the block can make.
    std::size_t room() const { return capacity_ - made_; }

    /// Notes a record made here that `holdsHeapMemory`, to be destroyed with the block.
    void destroyWithBlock(INGVEvent* record) { holdingHeapMemory_.push_back(record); }

    TextArena texts;

  private:
    std::vector<INGVEvent*> holdingHeapMemory_;
    MemoryBlock memory_;
    std::size_t capacity_;
    std::size_t made_ = 0;
};

/// Where a decoded record and its texts go: a list's block, or a record of its own.
class INGVEvent::Maker {
  public:
    explicit Maker(INGVEventList::Block* block) : block_(block) {}

    INGVEvent* make() {
        if (block_ != nullptr) {
            return block_->make();
        }
        single = makeEmpty();
        return single.get();
    }
    RecordText text(std::string_view view) {
        return block_ != nullptr ? block_->texts.text(view) : RecordText(view);
    }
    /// `text` for a field whose values recur across a list (agencies, codes, regions).
    RecordText recurringText(std::string_view view) {
        return block_ != nullptr ? block_->texts.recurringText(view) : RecordText(view);
    }

    std::shared_ptr<INGVEvent> single;  ///< the record made without a block

  private:
    INGVEventList::Block* block_;
};

bool INGVEvent::holdsHeapMemory() const {
    const bool ownedText = eventID.isOwned() || mt.isOwned() || distretto.isOwned() ||
                           agency.isOwned() || tweetId->isOwned() || geocode->isOwned() ||
                           geocode_cc->isOwned() || state->isOwned() || cnt->isOwned() ||
                           link->isOwned() || fe->isOwned() || launchMap->isOwned() ||
                           otherReviewMode_->isOwned() || otherReviewStatus_->isOwned();
    return ownedText || relatedEvents.has_value();
}

INGVEventList::INGVEventList(std::size_t elements) : block_(std::make_shared<Block>(elements)) {
    records_.reserve(elements);
}

INGVEventList::~INGVEventList() = default;

void INGVEventList::ensureRoom(std::size_t elements, std::size_t expected) {
    if (block_->room() >= elements) {
        return;
    }
    const std::size_t capacity = std::max(elements, expected);
    block_ = std::make_shared<Block>(capacity);
    records_.reserve(records_.size() + capacity);
}

void INGVEventList::add(const JsonValue& dict, INGVEvent::ListCount& count) {
    INGVEvent::Maker maker(block_.get());
    keep(INGVEvent::decodeCompact(dict, count, maker));
}

void INGVEventList::keep(INGVEvent* record) {
    if (record == nullptr) {
        return;
    }
    if (record->holdsHeapMemory()) {
        block_->destroyWithBlock(record);
    }
    // Each record shares the ownership of the whole block.
    records_.emplace_back(block_, record);
}

void INGVEventList::addNested(const JsonValue& json) {
    INGVEvent::Maker maker(block_.get());
    keep(INGVEvent::decodeNested(json, maker));
}

std::vector<std::shared_ptr<const INGVEvent>> INGVEventList::take() {
    return std::move(records_);
}

std::shared_ptr<INGVEvent> INGVEvent::fromDict(const JsonValue& dict) {
    ListCount count;
    auto event = fromDict(dict, count);
    applyDirectives(count);
    return event;
}

void INGVEvent::applyDirectives(const ListCount& count) {
    for (unsigned i = 0; i < count.trackUserLocation; ++i) {
        setTrackUserLocation(true);
    }
}

std::shared_ptr<INGVEvent> INGVEvent::fromDict(const JsonValue& dict, ListCount& count) {
    Maker maker(nullptr);
    decodeCompact(dict, count, maker);
    return std::move(maker.single);
}

INGVEvent* INGVEvent::decodeCompact(const JsonValue& dict, ListCount& count, Maker& maker) {
    const CompactScan scan(dict);
    count.present = scan.has(kTotal);
    scan.setInteger(kTotal, count.value);

    const bool provisional = scan.text(kP_id).has_value();
    if (!provisional && !scan.text(kE_id)) {
        if (const auto payload = scan.payload(); payload && isArrayOfObjects(*payload)) {
            count.trackUserLocation += trackUserLocationRequests(*payload);
        }
        return nullptr;
    }

    // Required keys of both variants, checked before anything is built.
    const auto agency = scan.text(kAgency);
    const auto place = scan.text(kP);
    const auto originTime = scan.number(kOt_epoch);
    if (!agency || !place || !originTime) {
        return nullptr;
    }

    INGVEvent* event = nullptr;
    if (provisional) {
        const auto low = scan.floatNumber(kMa_low);
        const auto high = scan.floatNumber(kMa_high);
        if (!low || !high) {
            return nullptr;
        }
        event = maker.make();
        if (event == nullptr) {
            return nullptr;
        }
        event->eventID = maker.text(*scan.text(kP_id));
        event->ma_low.emplace(*low);
        event->ma_high.emplace(*high);
        event->magnitude = *high;
        scan.copyText(kTweetId, event->tweetId, maker);
    } else {
        const auto latitude = scan.number(kLat);
        const auto longitude = scan.number(kLon);
        const auto magnitude = scan.floatNumber(kMa);
        if (!latitude || !longitude || !magnitude) {
            return nullptr;
        }
        event = maker.make();
        if (event == nullptr) {
            return nullptr;
        }
        event->eventID = maker.text(*scan.text(kE_id));
        event->coordinate = {*latitude, *longitude};
        event->magnitude = *magnitude;
        if (const auto related = scan.text(kRelated)) {
            const auto parts = platform::core::splitText(*related, ',');
            event->relatedEvents = std::vector<std::string>(parts.begin(), parts.end());
        }
        scan.copyRecurringText(kFe, event->fe, maker);
        scan.setFloat(kMerr, event->merr);
        scan.setInteger(kDerr, event->derr);
        scan.setInteger(kHerr, event->herr);
        scan.setInteger(kPhc, event->phc);
        scan.setInteger(kStc, event->stc);
    }

    event->agency = maker.recurringText(*agency);
    event->distretto = maker.text(*place);
    event->timestamp = Date::fromSecondsSince1970(*originTime);
    if (const auto magnitudeType = scan.text(kMt)) {
        event->mt = maker.recurringText(*magnitudeType);
    }
    scan.copyRecurringText(kGeocode, event->geocode, maker);
    scan.copyRecurringText(kCc, event->geocode_cc, maker);
    scan.copyRecurringText(kSt, event->state, maker);
    scan.copyRecurringText(kCnt, event->cnt, maker);
    scan.copyText(kLink, event->link, maker);
    scan.copyText(kLaunchmap, event->launchMap, maker);
    scan.setInteger(kPop100, event->pop100);
    event->onWater.emplace(scan.integer(kOnwater) == 1);
    scan.setNumber(kDepth, event->depth);
    if (const auto code = scan.text(kRs)) {
        event->applyReviewCode(*code);
    }
    return event;
}

// -------------------------------------------------------------------------------------------------
// Nested form

namespace {

// The members of the nested form that a record is made of, each object's read in one pass.
enum NestedKey : std::size_t {
    kId,
    kAgencyKey,
    kIntensity,
    kLocation,
    kOt,
    kLinkKey,
    kLaunchMapUrl,
    kInferred
};
enum IntensityKey : std::size_t { kMagnitude, kMagnitudeType, kMagnitudeUncertainty };
enum LocationKey : std::size_t {
    kPlace,
    kCoordinates,
    kDepthKey,
    kGeocodeKey,
    kGeocodeCc,
    kGeocodeState,
    kGeocodeCnt,
    kEvaluationMode,
    kEvaluationStatus,
    kPop100Key,
    kOnWaterKey,
    kFlinnEngdahl,
    kDepthUncertainty,
    kHorizontalUncertainty,
    kUsedPhaseCount,
    kUsedStationCount,
};

const JsonValue::KeySet& nestedKeys() {
    static const JsonValue::KeySet keys{"_id", "agency", "intensity",    "location",
                                        "ot",  "link",   "launchMapUrl", "inferred"};
    return keys;
}

const JsonValue::KeySet& intensityKeys() {
    static const JsonValue::KeySet keys{"ma", "mt", "maUncertainty"};
    return keys;
}

const JsonValue::KeySet& locationKeys() {
    static const JsonValue::KeySet keys{"p",
                                        "coordinates",
                                        "depth",
                                        "geocode",
                                        "geocode_cc",
                                        "geocode_state",
                                        "geocode_cnt",
                                        "evaluationMode",
                                        "evaluationStatus",
                                        "pop100",
                                        "onWater",
                                        "flinnengdahl",
                                        "depthUncertainty",
                                        "horizontalUncertainty",
                                        "usedPhaseCount",
                                        "usedStationCount"};
    return keys;
}

/// One object's members of a key set, read in one pass; nested objects are read off the
/// parsed document in place, without a value made for each.
class NestedScan {
  public:
    NestedScan() = default;
    NestedScan(const JsonValue& object, const JsonValue::KeySet& keys) {
        object.readKeys(keys, found_);
    }
    /// Reads member `key`'s object into `into`; false when it is missing or no object.
    bool readObject(std::size_t key, const JsonValue::KeySet& keys, NestedScan& into) const {
        return found_.readObject(key, keys, into.found_);
    }
    bool has(std::size_t key) const { return found_.has(key); }
    JsonValue::Scalar scalar(std::size_t key) const { return found_[key]; }
    std::optional<std::string_view> text(std::size_t key) const { return found_.textOf(key); }
    /// The text of member `name` of member `key`'s object.
    std::optional<std::string_view> memberText(std::size_t key, std::string_view name) const {
        return found_.memberTextOf(key, name);
    }
    /// Any number; a flag counts as 0 or 1.
    std::optional<double> number(std::size_t key) const {
        double value = 0.0;
        return found_.numberOf(key, value) ? std::optional(value) : std::nullopt;
    }
    /// Sets `field` to member `key`'s integer, to none when it has none. Written in place:
    /// an optional integer returned from a call here is put together on the stack and read
    /// back at once, which stalls the processor for each of the few absent counts a record has.
    void setInteger(std::size_t key, std::optional<std::int64_t>& field) const {
        if (!found_.has(key)) {
            field.reset();
            return;
        }
        // Mostly a plain integer; other numbers and flags as the compact form reads them.
        if (const auto exact = found_.exactIntegerOf(key)) {
            field = *exact;
            return;
        }
        std::int64_t value = 0;
        if (scalarInteger(found_[key], value)) {
            field = value;
        } else {
            field.reset();
        }
    }
    /// How many elements member `key`'s array holds when all are numbers (flags count as
    /// 0 or 1), the first ones written to `out`.
    std::optional<std::size_t> numbers(std::size_t key, std::span<double> out) const {
        return found_.numbersOf(key, out);
    }

  private:
    JsonValue::KeyedScalars found_;
};

}  // namespace

std::shared_ptr<INGVEvent> INGVEvent::fromJson(const JsonValue& json) {
    Maker maker(nullptr);
    decodeNested(json, maker);
    return std::move(maker.single);
}

INGVEvent* INGVEvent::decodeNested(const JsonValue& json, Maker& maker) {
    const NestedScan top(json, nestedKeys());
    const auto identifier = top.text(kId);
    const auto agency = top.text(kAgencyKey);
    NestedScan strength;
    NestedScan at;
    if (!identifier || !agency || !top.readObject(kIntensity, intensityKeys(), strength) ||
        !top.readObject(kLocation, locationKeys(), at)) {
        return nullptr;
    }
    const auto magnitude = strength.number(kMagnitude);
    const auto place = at.text(kPlace);
    if (!magnitude || !place) {
        return nullptr;
    }

    // "coordinates": [longitude, latitude, ...], numbers only.
    std::array<double, 2> lonLat{};
    const auto coordinates = at.numbers(kCoordinates, lonLat);
    if (!coordinates || *coordinates < lonLat.size()) {
        return nullptr;
    }

    const auto origin = top.text(kOt);
    if (!origin) {
        return nullptr;
    }
    // The backend's own form first, read in place (see readIsoMillisDate), then the others.
    Date timestamp;
    if (!platform::core::readIsoMillisDate(*origin, timestamp)) {
        const auto other = parseDate(*origin);
        if (!other) {
            return nullptr;
        }
        timestamp = *other;
    }

    INGVEvent* event = maker.make();
    if (event == nullptr) {
        return nullptr;
    }
    event->eventID = maker.text(*identifier);
    event->agency = maker.recurringText(*agency);
    event->magnitude = static_cast<float>(*magnitude);
    event->distretto = maker.text(*place);
    event->coordinate = {lonLat[1], lonLat[0]};
    event->timestamp = timestamp;

    if (const auto magnitudeType = strength.text(kMagnitudeType)) {
        event->mt = maker.recurringText(*magnitudeType);
    }
    if (const auto uncertainty = strength.number(kMagnitudeUncertainty)) {
        // One decimal, halves away from zero.
        event->merr = static_cast<float>(std::round(*uncertainty * 10.0) / 10.0);
    }

    event->depth = at.number(kDepthKey).value_or(0.0);
    auto copyText = [&](std::size_t key, OptionalText& field) {
        if (const auto text = at.text(key)) {
            field = maker.recurringText(*text);
        }
    };
    copyText(kGeocodeKey, event->geocode);
    copyText(kGeocodeCc, event->geocode_cc);
    copyText(kGeocodeState, event->state);
    if (const auto continent = at.text(kGeocodeCnt)) {
        if (const auto name = continentName(*continent)) {
            event->cnt = maker.recurringText(*name);
        }
    }
    // A review code, where the backend inferred one, decides mode, status and flag alone.
    if (const auto code = top.memberText(kInferred, "rs")) {
        event->applyReviewCode(*code);
    } else {
        if (const auto mode = at.text(kEvaluationMode)) {
            event->setEvaluationMode(upperCased(*mode));
        }
        if (const auto status = at.text(kEvaluationStatus)) {
            event->setEvaluationStatus(upperCased(*status));
        }
        event->rev = reviewedFlagFromMode(event->evaluationMode(), event->evaluationStatus());
    }
    at.setInteger(kPop100Key, event->pop100);
    if (at.has(kOnWaterKey)) {
        const auto onWater = at.scalar(kOnWaterKey);
        if (onWater.kind == JsonValue::Kind::boolean) {
            event->onWater = onWater.flag;
        } else if (onWater.integer == 0 || onWater.integer == 1) {
            event->onWater = onWater.integer == 1;
        }
    }
    if (const auto name = at.memberText(kFlinnEngdahl, "name_l")) {
        std::array<char, 64> buffer;
        const auto upper = asciiUpperCasedInto(*name, buffer);
        event->fe = upper ? maker.recurringText(*upper) : maker.recurringText(upperCased(*name));
    }
    // Uncertainties arrive as 32-bit floats and are cut to whole units.
    for (auto [key, field] : {std::pair{kDepthUncertainty, &event->derr},
                              std::pair{kHorizontalUncertainty, &event->herr}}) {
        if (const auto value = at.number(key)) {
            *field = json_number::truncatedInteger(static_cast<double>(static_cast<float>(*value)));
        }
    }
    at.setInteger(kUsedPhaseCount, event->phc);
    at.setInteger(kUsedStationCount, event->stc);

    if (const auto link = top.text(kLinkKey)) {
        event->link = maker.text(*link);
    }
    if (const auto launchMap = top.text(kLaunchMapUrl); launchMap && *launchMap != "n/a") {
        event->launchMap = maker.text(*launchMap);
    }

    return event;
}

}  // namespace riri
