/*
 * Produces what the share sheet sends for one event. `MyTextItemSource` answers the sheet's text
 * and subject requests through `text` and `subject`, which choose between a mail body, a short
 * Twitter post and a plain sentence. All of them are built from the event, the optional locality
 * and localized format strings. Shared helpers add the agency tag, the coordinates and, for events
 * whose `rev` is explicitly false, the unconfirmed-data disclaimers. `MyUrlItemSource` supplies
 * the event page as a URL, except for Twitter on a phone, where it supplies nothing.
 */
#include "lists/detail/my_text_item_source.hpp"

#include "app/kml_export.hpp"
#include "app/riridodori_singleton.hpp"
#include "lists/detail/share_addresses.hpp"
#include "model/date_texts.hpp"
#include "platform/core/ascii_text.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/percent_encoding.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/time_zone_abbreviation.hpp"
#include "platform/ui/application.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

// Converts depths in kilometres to miles when the user does not use metric units.
constexpr double kMilesPerKilometre = 0.621371192;

std::string upper(std::string_view text) {
    return core::asciiUppercased(text);
}

/// Texts that only an unreviewed event carries.
struct Disclaimers {
    std::string longText;
    std::string shortText;
};

Disclaimers disclaimersFor(const INGVEvent& event) {
    // A missing `rev` counts as reviewed; only an explicit false gives disclaimers. The empty
    // result leaves both texts empty, so callers append an empty string.
    if (event.rev.value_or(true)) {
        return {};
    }
    return {core::formatText(core::localized("(source: %@. This data are automatic and not "
                                             "confirmed by seismologists. Errors may occur)"),
                             {upper(event.agency.view())}),
            core::localized("AUTOMATIC/UNCONFIRMED: ERRORS MAY OCCUR")};
}

std::string coordinateText(const INGVEvent& event) {
    return formatDegreesMinutesSeconds(event.coordinate.latitude) + "  " +
           formatDegreesMinutesSeconds(event.coordinate.longitude);
}

std::string agencyTag(const INGVEvent& event) {
    // Example: agency "ingv", unreviewed, gives "INGV AUTOMATIC/UNCONFIRMED: ERRORS MAY OCCUR"
    // (localized). Reviewed, it gives "INGV " with a trailing blank.
    return upper(event.agency.view()) + " " + disclaimersFor(event).shortText;
}

/// Stands for an empty name while a sentence is formatted: a control character that no
/// translation or place name holds.
constexpr std::string_view kEmptyName = "\x1F";

/// The sentence without the empty name and the blank beside it: "has hit (Norcia (PG))"
/// rather than two blanks with nothing between them, whatever the language puts around it.
std::string withoutEmptyName(std::string sentence) {
    // Only the first marker is removed, and `sentence` puts in at most one.
    const auto at = sentence.find(kEmptyName);
    if (at == std::string::npos) {
        return sentence;
    }
    std::size_t from = at;
    std::size_t length = kEmptyName.size();
    // The blank after the marker is removed first; the blank before it is removed only when none
    // follows. Example: "has hit ␟ (Norcia)" loses "␟ " and becomes "has hit (Norcia)". A marker
    // at the very end takes its preceding blank with it.
    if (at + length < sentence.size() && sentence[at + length] == ' ') {
        ++length;
    } else if (at > 0 && sentence[at - 1] == ' ') {
        --from;
        ++length;
    }
    return sentence.erase(from, length);
}

}  // namespace

MyTextItemSource::MyTextItemSource(std::shared_ptr<const INGVEvent> shared,
                                   std::optional<platform::location::Placemark> placemark,
                                   std::optional<std::string> locality)
    : event(std::move(shared)),
      currentPlacemark(std::move(placemark)),
      localityText(std::move(locality)) {}

std::string MyTextItemSource::locality() const {
    return localityText.value_or("");
}

// The placeholder is a string, which tells the sheet that this item is text before any activity is
// chosen.
ui::ActivityItemValue MyTextItemSource::placeholderItem(ui::ActivityViewController&) {
    return std::string("string");
}

std::optional<ui::ActivityItemValue> MyTextItemSource::itemForActivityType(
    ui::ActivityViewController&, const std::optional<std::string>& activityType) {
    return text(activityType);
}

std::string MyTextItemSource::subjectForActivityType(
    ui::ActivityViewController&, const std::optional<std::string>& activityType) {
    return subject(activityType);
}

std::string MyTextItemSource::text(const std::optional<std::string>& activityType) const {
    // A missing activity type matches neither constant and gets the plain sentence.
    if (activityType == ui::activity_type::mail) {
        return mailBody();
    }
    if (activityType == ui::activity_type::postToTwitter) {
        return twitterText();
    }
    return sentence();
}

std::string MyTextItemSource::subject(const std::optional<std::string>& activityType) const {
    // Only mail gets a subject; every other activity receives an empty string.
    if (activityType != ui::activity_type::mail) {
        return {};
    }
    const auto magnitude = static_cast<double>(event->magnitude);
    // Example: magnitude 4.23 with locality "Norcia" gives "<kScossa> 4.2, Norcia (<distretto>)".
    // Without a locality, the localized "kDistretto" word takes its place.
    if (!locality().empty()) {
        return core::formatText("%@ %.1f, %@ (%@)", {core::localized("kScossa"), magnitude,
                                                     locality(), event->distretto.str()});
    }
    return core::formatText("%@ %.1f, %@ %@",
                            {core::localized("kScossa"), magnitude, core::localized("kDistretto"),
                             event->distretto.str()});
}

std::string MyTextItemSource::mailBody() const {
    const core::Date now = core::now();
    const std::string localeIdentifier = core::PlatformSettings::current().localeIdentifier;
    // The map link is percent-encoded for a query so it can sit inside the mail text; if encoding
    // fails, the slot is left empty.
    const auto staticMap = core::addingPercentEncoding(staticMapLink(event->coordinate.latitude,
                                                                     event->coordinate.longitude),
                                                       core::URLCharacterSet::query)
                               .value_or("");
    // The order of these arguments must match the placeholders of the localized "mailEventBody"
    // string. A missing depth is shown as 0.
    return core::formatText(
        core::localized("mailEventBody"),
        {timeIntervalWithStartDate_long_localized(event->timestamp, now),
         static_cast<double>(event->magnitude), upper(event->mt.view()), locality(),
         event->distretto.str(), event->depth.value_or(0.0),
         niceDateNoTZ24(event->timestamp, localeIdentifier), core::timeZoneAbbreviation(now),
         coordinateText(*event), agencyTag(*event), eventPageLink(event->eventID.view()), staticMap,
         core::localized("kMailSignature_eq")});
}

std::string MyTextItemSource::twitterText() const {
    const core::Date now = core::now();
    const bool metric = RiridodoriSingleton::usesMetric();
    const double depth = event->depth.value_or(0.0);
    // Without a locality, the "has hit" phrase is empty and its slot in the post stays blank.
    const std::string phrase = locality().empty()
                                   ? std::string()
                                   : core::formatText(core::localized("has hit %@"), {locality()});
    // Depth example: 10 km for a user without metric units becomes 10 × 0.621371192 = "6.2"
    // followed by the localized "mi".
    return core::formatText(
        "%@ %@ %.1f %@, %.1f%@, %@ %@ (%@) %@",
        {timeIntervalWithStartDate_localized(event->timestamp, now), core::localized("lTwitterTag"),
         static_cast<double>(event->magnitude), phrase, metric ? depth : depth * kMilesPerKilometre,
         core::localized(metric ? "km" : "mi"),
         niceTimeNoTZ24(event->timestamp, core::PlatformSettings::current().localeIdentifier),
         core::timeZoneAbbreviation(now), agencyTag(*event), eventPageLink(event->eventID.view())});
}

std::string MyTextItemSource::sentence() const {
    const auto languages = core::PlatformSettings::current().preferredLanguages;
    // Only the first two letters of the first preferred language are compared, so "tr-TR" selects
    // the Turkish word order.
    const std::string language = languages.empty() ? std::string() : languages.front().substr(0, 2);
    const std::string ago = timeIntervalWithStartDate_long_localized(event->timestamp, core::now());
    const auto magnitude = static_cast<double>(event->magnitude);
    // The marker holds the locality's place during formatting, so `withoutEmptyName` can remove it
    // and its blank afterwards.
    const std::string place = locality().empty() ? std::string(kEmptyName) : locality();
    std::string text;
    // The Turkish string takes its arguments in a different order (time ago, place, district,
    // magnitude), so it needs its own call.
    if (language == "tr") {
        text = core::formatText(core::localized("kTurkishTimeAgoQuakeHasHit"),
                                {ago, place, event->distretto.str(), magnitude});
    } else {
        text = core::formatText(core::localized("%@ a %.1f magnitude earthquake has hit %@ (%@)"),
                                {ago, magnitude, place, event->distretto.str()});
    }
    // For reviewed events the long disclaimer is empty, leaving only a trailing blank.
    return withoutEmptyName(std::move(text)) + " " + disclaimersFor(*event).longText;
}

MyUrlItemSource::MyUrlItemSource(std::shared_ptr<const INGVEvent> shared)
    : event(std::move(shared)) {}

ui::ActivityItemValue MyUrlItemSource::placeholderItem(ui::ActivityViewController&) {
    const std::string link = eventPageLink(event->eventID.view());
    // If the link does not parse as a URL, the raw string stands in as the placeholder.
    if (auto url = core::URL::fromString(link)) {
        return *url;
    }
    return link;
}

std::optional<ui::ActivityItemValue> MyUrlItemSource::itemForActivityType(
    ui::ActivityViewController&, const std::optional<std::string>& activityType) {
    const bool tablet = ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::tablet;
    // Twitter on a phone gets no URL item. On a tablet, and for every other activity, the URL is
    // sent.
    if (activityType == ui::activity_type::postToTwitter && !tablet) {
        return std::nullopt;
    }
    if (auto url = core::URL::fromString(eventPageLink(event->eventID.view()))) {
        return *url;
    }
    // A link that does not parse gives no item at all.
    return std::nullopt;
}

}  // namespace riri
