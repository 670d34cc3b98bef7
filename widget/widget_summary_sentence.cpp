// The medium layout's texts about the strongest event.
#include <regex>
#include <vector>

#include "model/date_texts.hpp"
#include "model/intents/country_names.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/text_case.hpp"
#include "platform/core/text_format.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {

namespace core = platform::core;

namespace {

/// The sentence's facts, in the order of the English text.
struct SentenceFacts {
    std::string country;
    std::int64_t count = 0;
    double magnitude = 0;
    std::string magnitudeType;
    std::string place;
    std::string day;
    std::string time;
};

constexpr const char* kDefaultKey = "kTodayEventCountCountryMaWhereWhenDate";

// The order matches the letters of kDefaultKey (Count, Country, Ma, Where, When, Date), and it is
// also used for the English text and the built-in fallback.
std::vector<core::FormatArg> defaultOrder(const SentenceFacts& f) {
    return {f.count, f.country, f.magnitude, f.magnitudeType, f.place, f.day, f.time};
}

/// Every translation writes the type one space after the magnitude ("M%.1f %@"); an event
/// without a type would leave that space before the comma ("M4.3 , hit"), so it goes too.
std::string withoutTypeSpace(const std::string& format, const SentenceFacts& f) {
    if (!f.magnitudeType.empty()) {
        return format;
    }
    // Matches a one-decimal magnitude specifier, plain or positional, followed by one space and an
    // object specifier. For example, "%3$.1f %4$@" becomes "%3$.1f%4$@".
    static const std::regex magnitudeThenType(R"((%(?:\d+\$)?\.1f) (%(?:\d+\$)?@))");
    // Only the first space is dropped. The empty type still fills its %@, so the argument count
    // stays the same.
    return std::regex_replace(format, magnitudeThenType, "$1$2");
}

}  // namespace

// Returns null when there is no event list or it is empty. Otherwise it returns the event with the
// highest magnitude.
std::shared_ptr<const INGVEvent> QuakesWidgetEntryView::strongestEvent() const {
    if (!entry_.events || entry_.events->empty()) {
        return nullptr;
    }
    std::shared_ptr<const INGVEvent> strongest = entry_.events->front();
    for (const auto& event : *entry_.events) {
        // Strict less-than keeps the earliest event among equal magnitudes. For example, with
        // magnitudes 3.1, 4.0 and 4.0, the first 4.0 is chosen.
        if (strongest->magnitude < event->magnitude) {
            strongest = event;
        }
    }
    return strongest;
}

std::string QuakesWidgetEntryView::countryDisplayName(const std::string& code) {
    return riri::countryDisplayName(code);
}

std::string QuakesWidgetEntryView::magnitudeText() const {
    const auto strongest = strongestEvent();
    // Gives an empty string when there is no event, rather than "0.0".
    return strongest ? core::formatText("%.1f", {strongest->magnitude}) : std::string();
}

std::string QuakesWidgetEntryView::dayWord() const {
    const auto strongest = strongestEvent();
    // With no event, or an event not dated today, the word falls back to "yesterday".
    const bool today = strongest && isToday(strongest->timestamp);
    return widgetLocalized(today ? "today" : "yesterday");
}

std::string QuakesWidgetEntryView::dayLabel() const {
    return core::upperCasedText(dayWord());
}

std::string QuakesWidgetEntryView::summarySentence() const {
    const auto strongest = strongestEvent();
    if (!strongest) {
        return {};
    }
    const auto languages = core::PlatformSettings::current().preferredLanguages;
    // With no preferred languages the code takes "en", so l2 is "en" and l7 is empty.
    const std::string first = languages.empty() ? std::string("en") : languages.front();
    const std::string l2 = first.substr(0, 2);
    // l7 is set only for tags of at least seven characters. For example, "zh-Hant-TW" gives
    // "zh-Hant", and "zh" gives an empty string.
    const std::string l7 = first.size() >= 7 ? first.substr(0, 7) : std::string();

    // A present but empty geocode counts as missing, so the event's distretto is used instead.
    const bool hasPlaceName = strongest->geocode && !strongest->geocode->empty();
    const std::string subject =
        hasPlaceName ? std::string(*strongest->geocode) : std::string(strongest->distretto);
    std::string place;
    // Hungarian and Turkish wrap the subject in a fixed phrase, and Traditional Chinese uses the
    // bare subject. Every other language puts a localized verb before it: "hit" for a named place,
    // "was near" for a distretto.
    if (l2 == "hu") {
        place = core::formatText("%@ területén", {subject});
    } else if (l2 == "tr") {
        place = core::formatText("%@'nın yakınında", {subject});
    } else if (l7 == "zh-Hant") {
        place = subject;
    } else {
        place = core::formatText("%@ %@",
                                 {widgetLocalized(hasPlaceName ? "hit" : "was near"), subject});
    }

    SentenceFacts facts;
    facts.country = countryDisplayName(entry_.countryCode);
    // Without the feed's count, the events shown are the count.
    facts.count = entry_.total.value_or(static_cast<std::int64_t>(entry_.events->size()));
    facts.magnitude = static_cast<double>(strongest->magnitude);
    facts.magnitudeType = std::string(strongest->mt);
    facts.place = place;
    facts.day = dayWord();
    facts.time = timeShortStyle(strongest->timestamp);

    const SentenceFacts& f = facts;
    std::string key = kDefaultKey;
    std::vector<core::FormatArg> arguments = defaultOrder(f);
    // Each branch pairs a translation key with arguments in the order that key's letters name.
    // Both must change together, or strict formatting will reject the sentence.
    if (l2 == "it") {
        key = "kTodayEventCountryCountMaWhenDateWhere";
        arguments = {f.country, f.count, f.magnitude, f.magnitudeType, f.day, f.time, f.place};
    } else if (l2 == "de") {
        key = "kTodayEventCountryCountMaWhereDateWhen";
        arguments = {f.country, f.count, f.magnitude, f.magnitudeType, f.place, f.time, f.day};
    } else if (l2 == "ru" || l7 == "zh-Hans" || l2 == "tr") {
        key = "kTodayEventCountryCountMaWhereWhenDate";
        arguments = {f.country, f.count, f.magnitude, f.magnitudeType, f.place, f.day, f.time};
    } else if (l7 == "zh-Hant") {
        key = "kTodayEventCountryCountWhenDateMaWhere";
        arguments = {f.country, f.count, f.day, f.time, f.magnitude, f.magnitudeType, f.place};
    }
    const std::string format = widgetLocalized(key);
    // A result equal to the key is treated as no translation.
    if (format != key) {
        // The space removal is applied to the translation before formatting, because the
        // translation decides where the type specifier sits.
        if (auto sentence = core::formatTextStrictly(withoutTypeSpace(format, f), arguments)) {
            return *sentence;
        }
    }
    // A missing translation, or one that does not take these facts, gives the English text.
    const std::string english =
        withoutTypeSpace(lumenfoldBundle().localizedString(kDefaultKey, {"en"}), f);
    // The English string is looked up directly, so the result does not depend on the device
    // language.
    if (auto sentence = core::formatTextStrictly(english, defaultOrder(f))) {
        return *sentence;
    }
    // A last resort built into the code. It uses the default argument order and formats without
    // the strict check.
    return core::formatText(withoutTypeSpace("%d earthquakes in %@ in the last 24 hours. The "
                                             "strongest, M%.1f %@, %@ %@ at %@.",
                                             f),
                            defaultOrder(f));
}

}  // namespace riri
