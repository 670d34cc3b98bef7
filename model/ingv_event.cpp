#include "model/ingv_event.hpp"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <mutex>

#include "model/json_number.hpp"
#include "platform/core/platform_settings.hpp"

namespace riri {

using json_number::integerValue;
using json_number::numberValue;
using platform::core::Date;
using platform::core::JsonValue;

namespace {

// ---------------------------------------------------------------------------------------------
// Small readers

std::optional<std::string> textOf(const std::optional<JsonValue>& value) {
    if (value) {
        if (auto text = value->asText()) {
            return std::string(*text);
        }
    }
    return std::nullopt;
}

std::optional<double> numberOf(const std::optional<JsonValue>& value) {
    return value ? numberValue(*value) : std::nullopt;
}

std::optional<float> floatOf(const std::optional<JsonValue>& value) {
    if (auto number = numberOf(value)) {
        return static_cast<float>(*number);
    }
    return std::nullopt;
}

std::optional<std::int64_t> integerOf(const std::optional<JsonValue>& value) {
    return value ? integerValue(*value) : std::nullopt;
}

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
        std::string result(text);
        for (char& c : result) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return result;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::vector<std::string_view> splitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

/// `rev` of the nested form from its (upper-cased) mode and status.
std::optional<bool> reviewedFlagFromMode(const std::optional<std::string>& mode,
                                         const std::optional<std::string>& status) {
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

std::optional<std::string> modeNameOfPart(std::string_view part) {
    if (part == "0") {
        return "MANUAL";
    }
    if (part == "1") {
        return "AUTOMATIC";
    }
    return std::nullopt;
}

std::optional<std::string> statusNameOfPart(std::string_view part) {
    static constexpr std::array<const char*, 5> names{"PRELIMINARY", "CONFIRMED", "REVIEWED",
                                                      "FINAL", "REJECTED"};
    if (part.size() != 1 || part[0] < '0' || part[0] > '4') {
        return std::nullopt;
    }
    return names[static_cast<std::size_t>(part[0] - '0')];
}

std::optional<std::string> continentName(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> table{{
        {"AF", "|Africa"},
        {"AN", "|Antarctica"},
        {"AS", "|Asia"},
        {"EU", "|Europa"},
        {"NA", "|Nordamerica"},
        {"OC", "|Oceania"},
        {"SA", "|Sudamerica"},
    }};
    for (const auto& [key, name] : table) {
        if (key == code) {
            return std::string(name);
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
static_assert(kCompactKeyCount <= 64, "presence is kept in one 64-bit mask");

constexpr std::size_t kNoKey = kCompactKeyCount;

std::size_t compactKeyIndex(std::string_view key) {
    switch (key.size()) {
        case 1:
            return key == "p" ? kP : kNoKey;
        case 2:
            if (key == "ma")
                return kMa;
            if (key == "mt")
                return kMt;
            if (key == "cc")
                return kCc;
            if (key == "st")
                return kSt;
            if (key == "rs")
                return kRs;
            if (key == "fe")
                return kFe;
            return kNoKey;
        case 3:
            if (key == "lat")
                return kLat;
            if (key == "lon")
                return kLon;
            if (key == "cnt")
                return kCnt;
            if (key == "phc")
                return kPhc;
            if (key == "stc")
                return kStc;
            return kNoKey;
        case 4:
            if (key == "e_id")
                return kE_id;
            if (key == "p_id")
                return kP_id;
            if (key == "link")
                return kLink;
            if (key == "merr")
                return kMerr;
            if (key == "derr")
                return kDerr;
            if (key == "herr")
                return kHerr;
            return kNoKey;
        case 5:
            if (key == "depth")
                return kDepth;
            if (key == "total")
                return kTotal;
            return kNoKey;
        case 6:
            if (key == "agency")
                return kAgency;
            if (key == "ma_low")
                return kMa_low;
            if (key == "pop100")
                return kPop100;
            return kNoKey;
        case 7:
            if (key == "ma_high")
                return kMa_high;
            if (key == "geocode")
                return kGeocode;
            if (key == "tweetId")
                return kTweetId;
            if (key == "related")
                return kRelated;
            if (key == "onwater")
                return kOnwater;
            if (key == "payload")
                return kPayload;
            return kNoKey;
        case 8:
            return key == "ot_epoch" ? kOt_epoch : kNoKey;
        case 9:
            return key == "launchmap" ? kLaunchmap : kNoKey;
        default:
            return kNoKey;
    }
}

bool readsInteger(std::size_t key) {
    switch (key) {
        case kPop100:
        case kOnwater:
        case kDerr:
        case kHerr:
        case kPhc:
        case kStc:
        case kTotal:
            return true;
        default:
            return false;
    }
}

/// The values of one compact object's keys. Texts are views into the object's document and
/// stay valid while the scanned object lives.
class CompactScan {
  public:
    explicit CompactScan(const JsonValue& dict) {
        dict.visitMemberScalars(
            [this](std::string_view key, const JsonValue::Scalar& scalar, const JsonValue& value) {
                const std::size_t index = compactKeyIndex(key);
                // The first of duplicate keys wins, as with a keyed lookup.
                if (index == kNoKey || (present_ & bit(index)) != 0) {
                    return;
                }
                present_ |= bit(index);
                Captured& slot = values_[index];
                slot.type = Type::other;
                switch (scalar.kind) {
                    case JsonValue::Kind::text:
                        slot.type = Type::text;
                        slot.text = scalar.text.data();
                        slot.textSize = scalar.text.size();
                        break;
                    case JsonValue::Kind::integer:
                    case JsonValue::Kind::boolean:
                        slot.type = Type::number;
                        slot.number = scalar.number;
                        // Integers beyond the signed 64-bit range have no integer value.
                        slot.hasInteger = scalar.kind == JsonValue::Kind::boolean || scalar.integer;
                        slot.integer = scalar.integer.value_or(scalar.flag ? 1 : 0);
                        break;
                    case JsonValue::Kind::floating: {
                        slot.type = Type::number;
                        slot.number = scalar.number;
                        slot.hasInteger = false;
                        if (readsInteger(index)) {
                            const auto integer = json_number::truncatedInteger(scalar.number);
                            slot.hasInteger = integer.has_value();
                            slot.integer = integer.value_or(0);
                        }
                        break;
                    }
                    default:
                        break;
                }
                if (index == kPayload) {
                    payload_ = value;
                }
            });
    }

    bool has(CompactKey key) const { return (present_ & bit(key)) != 0; }
    std::optional<std::string_view> text(CompactKey key) const {
        if (!has(key) || values_[key].type != Type::text) {
            return std::nullopt;
        }
        return std::string_view(values_[key].text, values_[key].textSize);
    }
    /// Sets `field` to the key's text, when it has one (the field stays absent otherwise).
    void copyText(CompactKey key, std::optional<std::string>& field) const {
        if (auto view = text(key)) {
            field.emplace(*view);
        }
    }
    std::optional<double> number(CompactKey key) const {
        if (!has(key) || values_[key].type != Type::number) {
            return std::nullopt;
        }
        return values_[key].number;
    }
    std::optional<float> floatNumber(CompactKey key) const {
        if (auto value = number(key)) {
            return static_cast<float>(*value);
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> integer(CompactKey key) const {
        if (!has(key) || values_[key].type != Type::number || !values_[key].hasInteger) {
            return std::nullopt;
        }
        return values_[key].integer;
    }
    const std::optional<JsonValue>& payload() const { return payload_; }

  private:
    enum class Type : std::uint8_t { text, number, other };
    // Plain members only: the slots are written when a key is seen and read only then, so the
    // array needs no initialisation per object.
    struct Captured {
        Type type;
        bool hasInteger;
        const char* text;
        std::size_t textSize;
        double number;
        std::int64_t integer;
    };

    static constexpr std::uint64_t bit(std::size_t key) { return std::uint64_t{1} << key; }

    std::uint64_t present_ = 0;
    std::array<Captured, kCompactKeyCount> values_;
    std::optional<JsonValue> payload_;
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

void applyDirectives(const JsonValue& payload) {
    payload.forEachElement([](const JsonValue& directive) {
        const auto opt = directive["opt"];
        const auto opn = directive["opn"];
        const auto optText = opt ? opt->asText() : std::nullopt;
        const auto opnText = opn ? opn->asText() : std::nullopt;
        if (optText == "tul" && (opnText == "1" || opnText == "2")) {
            // Both values mean "track": the backend has used either over time.
            setTrackUserLocation(true);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Origin-time parsing

icu::UnicodeString unicodeOf(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

/// The three formatters of one thread, for one time zone. ICU formatters keep parse state in
/// their calendar, so each thread has its own.
struct DateParsers {
    std::string timeZoneIdentifier;
    std::array<std::unique_ptr<icu::SimpleDateFormat>, 3> formats;
};

std::unique_ptr<icu::SimpleDateFormat> makeStrictFormat(const char* pattern,
                                                        const std::string& timeZoneIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern, -1, US_INV),
                                                          posix, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(unicodeOf(timeZoneIdentifier)));
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone->clone(), posix, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    format->adoptCalendar(calendar.release());
    format->adoptTimeZone(zone.release());
    format->setLenient(false);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return format;
}

DateParsers& dateParsersFor(const std::string& timeZoneIdentifier) {
    thread_local DateParsers parsers;
    if (!parsers.formats[0] || parsers.timeZoneIdentifier != timeZoneIdentifier) {
        parsers.timeZoneIdentifier = timeZoneIdentifier;
        parsers.formats[0] = makeStrictFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZ", timeZoneIdentifier);
        parsers.formats[1] = makeStrictFormat("yyyy-MM-dd'T'HH:mm:SSSZ", timeZoneIdentifier);
        parsers.formats[2] = makeStrictFormat("yyyy-MM-dd", timeZoneIdentifier);
    }
    return parsers;
}

/// False for texts that ICU must not see: blanks, which ICU skips before a field even when
/// strict (none of the patterns has one), and runs of ten digits or more. ICU 72 reads a number
/// field into a 32-bit integer, so such a run gives a wrong value, and in the fractional seconds
/// it can crash the process with a division fault. No field of the patterns needs more than
/// nine digits. Digits of every script count, since ICU's number parser reads them all.
bool isPlainMachineText(const icu::UnicodeString& text) {
    constexpr int kLongestField = 9;
    int run = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (u_isUWhiteSpace(c)) {
            return false;
        }
        run = u_isdigit(c) ? run + 1 : 0;
        if (run > kLongestField) {
            return false;
        }
    }
    return true;
}

/// The whole of `text` read with `format`, or none.
std::optional<Date> parseWhole(icu::SimpleDateFormat* format, std::string_view text) {
    if (format == nullptr || text.empty()) {
        return std::nullopt;
    }
    const icu::UnicodeString unicode = unicodeOf(text);
    if (!isPlainMachineText(unicode)) {
        return std::nullopt;
    }
    icu::ParsePosition position(0);
    const UDate millis = format->parse(unicode, position);
    if (position.getErrorIndex() != -1 || position.getIndex() != unicode.length()) {
        return std::nullopt;
    }
    return Date::fromIcuMillis(millis);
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
    return parts.empty() ? std::nullopt : modeNameOfPart(parts[0]);
}

std::optional<std::string> INGVEvent::evaluationStatusName(
    const std::vector<std::string_view>& parts) {
    return parts.size() < 2 ? std::nullopt : statusNameOfPart(parts[1]);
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
    // the list: this runs for nearly every event of a feed.
    const std::size_t comma = code.find(',');
    if (comma == std::string_view::npos) {
        evaluationMode = modeNameOfPart(code);
        evaluationStatus = std::nullopt;
    } else {
        const std::string_view rest = code.substr(comma + 1);
        evaluationMode = modeNameOfPart(code.substr(0, comma));
        evaluationStatus = statusNameOfPart(rest.substr(0, rest.find(',')));
    }
    rev = reviewedFlag(code);
}

std::optional<Date> INGVEvent::parseDate(std::string_view text) {
    const std::string zone = platform::core::PlatformSettings::current().timeZoneIdentifier;
    DateParsers& parsers = dateParsersFor(zone);
    if (auto date = parseWhole(parsers.formats[0].get(), text)) {
        return date;
    }
    if (auto date = parseWhole(parsers.formats[1].get(), text)) {
        return date;
    }
    return parseWhole(parsers.formats[2].get(), text.substr(0, text.find('T')));
}

// -------------------------------------------------------------------------------------------------
// Compact form

std::shared_ptr<INGVEvent> INGVEvent::fromDict(const JsonValue& dict) {
    ListCount ignored;
    return fromDict(dict, ignored);
}

std::shared_ptr<INGVEvent> INGVEvent::fromDict(const JsonValue& dict, ListCount& count) {
    const CompactScan scan(dict);
    count.present = scan.has(kTotal);
    count.value = scan.integer(kTotal);

    const bool provisional = scan.text(kP_id).has_value();
    if (!provisional && !scan.text(kE_id)) {
        if (scan.payload() && isArrayOfObjects(*scan.payload())) {
            applyDirectives(*scan.payload());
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

    std::shared_ptr<INGVEvent> event;
    if (provisional) {
        const auto low = scan.floatNumber(kMa_low);
        const auto high = scan.floatNumber(kMa_high);
        if (!low || !high) {
            return nullptr;
        }
        event = makeEmpty();
        event->eventID = *scan.text(kP_id);
        event->ma_low = low;
        event->ma_high = high;
        event->magnitude = *high;
        scan.copyText(kTweetId, event->tweetId);
    } else {
        const auto latitude = scan.number(kLat);
        const auto longitude = scan.number(kLon);
        const auto magnitude = scan.floatNumber(kMa);
        if (!latitude || !longitude || !magnitude) {
            return nullptr;
        }
        event = makeEmpty();
        event->eventID = *scan.text(kE_id);
        event->coordinate = {*latitude, *longitude};
        event->magnitude = *magnitude;
        if (const auto related = scan.text(kRelated)) {
            std::vector<std::string> identifiers;
            for (const std::string_view part : splitAtCommas(*related)) {
                identifiers.emplace_back(part);
            }
            event->relatedEvents = std::move(identifiers);
        }
        scan.copyText(kFe, event->fe);
        event->merr = scan.floatNumber(kMerr);
        event->derr = scan.integer(kDerr);
        event->herr = scan.integer(kHerr);
        event->phc = scan.integer(kPhc);
        event->stc = scan.integer(kStc);
    }

    event->agency = *agency;
    event->distretto = *place;
    event->timestamp = Date::fromSecondsSince1970(*originTime);
    if (const auto magnitudeType = scan.text(kMt)) {
        event->mt = *magnitudeType;
    }
    scan.copyText(kGeocode, event->geocode);
    scan.copyText(kCc, event->geocode_cc);
    scan.copyText(kSt, event->state);
    scan.copyText(kCnt, event->cnt);
    scan.copyText(kLink, event->link);
    scan.copyText(kLaunchmap, event->launchMap);
    event->pop100 = scan.integer(kPop100);
    event->onWater = scan.integer(kOnwater) == 1;
    event->depth = scan.number(kDepth);
    if (const auto code = scan.text(kRs)) {
        event->applyReviewCode(*code);
    }
    return event;
}

// -------------------------------------------------------------------------------------------------
// Nested form

std::shared_ptr<INGVEvent> INGVEvent::fromJson(const JsonValue& json) {
    const auto identifier = textOf(json["_id"]);
    const auto agency = textOf(json["agency"]);
    const auto intensity = json["intensity"];
    const auto location = json["location"];
    if (!identifier || !agency || !intensity || !intensity->isObject() || !location ||
        !location->isObject()) {
        return nullptr;
    }
    const auto magnitude = floatOf((*intensity)["ma"]);
    const auto place = textOf((*location)["p"]);
    if (!magnitude || !place) {
        return nullptr;
    }

    // "coordinates": [longitude, latitude, ...], numbers only.
    const auto coordinates = (*location)["coordinates"];
    if (!coordinates || !coordinates->isArray() || coordinates->size() < 2) {
        return nullptr;
    }
    std::vector<double> numbers;
    bool allNumbers = true;
    coordinates->forEachElement([&](const JsonValue& element) {
        if (auto number = numberValue(element)) {
            numbers.push_back(*number);
        } else {
            allNumbers = false;
        }
    });
    if (!allNumbers) {
        return nullptr;
    }

    const auto originText = json["ot"];
    const auto origin = originText ? originText->asText() : std::nullopt;
    if (!origin) {
        return nullptr;
    }
    const auto timestamp = parseDate(*origin);
    if (!timestamp) {
        return nullptr;
    }

    auto event = makeEmpty();
    event->eventID = *identifier;
    event->agency = *agency;
    event->magnitude = *magnitude;
    event->distretto = *place;
    event->coordinate = {numbers[1], numbers[0]};
    event->timestamp = *timestamp;

    if (const auto magnitudeType = textOf((*intensity)["mt"])) {
        event->mt = *magnitudeType;
    }
    if (const auto uncertainty = numberOf((*intensity)["maUncertainty"])) {
        // One decimal, halves away from zero.
        event->merr = static_cast<float>(std::round(*uncertainty * 10.0) / 10.0);
    }

    const JsonValue& at = *location;
    event->depth = numberOf(at["depth"]).value_or(0.0);
    event->geocode = textOf(at["geocode"]);
    event->geocode_cc = textOf(at["geocode_cc"]);
    event->state = textOf(at["geocode_state"]);
    if (const auto continent = textOf(at["geocode_cnt"])) {
        event->cnt = continentName(*continent);
    }
    if (const auto mode = textOf(at["evaluationMode"])) {
        event->evaluationMode = upperCased(*mode);
    }
    if (const auto status = textOf(at["evaluationStatus"])) {
        event->evaluationStatus = upperCased(*status);
    }
    event->rev = reviewedFlagFromMode(event->evaluationMode, event->evaluationStatus);
    event->pop100 = integerOf(at["pop100"]);
    if (const auto onWater = at["onWater"]) {
        if (const auto flag = onWater->asBool()) {
            event->onWater = flag;
        } else if (const auto integer = onWater->asInteger(); integer == 0 || integer == 1) {
            event->onWater = integer == 1;
        }
    }
    if (const auto region = at["flinnengdahl"]; region && region->isObject()) {
        if (const auto name = textOf((*region)["name_l"])) {
            event->fe = upperCased(*name);
        }
    }
    // Uncertainties arrive as 32-bit floats and are cut to whole units.
    for (auto [key, field] : {std::pair{"depthUncertainty", &event->derr},
                              std::pair{"horizontalUncertainty", &event->herr}}) {
        if (const auto value = numberOf(at[key])) {
            *field = json_number::truncatedInteger(static_cast<double>(static_cast<float>(*value)));
        }
    }
    event->phc = integerOf(at["usedPhaseCount"]);
    event->stc = integerOf(at["usedStationCount"]);

    event->link = textOf(json["link"]);
    if (auto launchMap = textOf(json["launchMapUrl"]); launchMap && *launchMap != "n/a") {
        event->launchMap = std::move(launchMap);
    }

    if (const auto inferred = json["inferred"]; inferred && inferred->isObject()) {
        if (const auto code = textOf((*inferred)["rs"])) {
            event->applyReviewCode(*code);
        }
    }
    return event;
}

}  // namespace riri
