/*
 * Declares the widget to the host. body fills an IntentConfiguration with the localized name and
 * description, the medium and large families, and a QuakesTimelineProvider built from the default
 * country, the sample events and the bundle's service options. The entry view is its content.
 * intentOfJson and summaryOf are the hooks that read a request's configuration and report an entry
 * as JSON.
 */
#include "widget/riridodori_widget.hpp"

#include <cstdlib>

#include "model/intents/intent_steps.hpp"
#include "platform/core/platform_settings.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_timeline_provider.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {

namespace widgetkit = platform::widgetkit;

namespace {

SelectNationQuery intentOfJson(const nlohmann::json& json) {
    // A null or empty configuration gives a default query, whose country is then settled by the
    // provider's fallback.
    if (json.is_null() || (json.is_object() && json.empty())) {
        return SelectNationQuery();
    }
    const auto intent = intentFromJson(json);
    const auto* query = dynamic_cast<const SelectNationQuery*>(intent.get());
    // Any other intent class is rejected with an exception rather than run as the wrong query
    // type.
    if (query == nullptr) {
        throw std::invalid_argument("the widget is configured with a SelectNationQuery");
    }
    return *query;
}

nlohmann::json summaryOf(const QuakesSetEntry& entry) {
    // A missing total or error becomes JSON null, and "image" reports only whether a picture
    // exists.
    nlohmann::json summary{
        {"countryCode", entry.countryCode},
        {"total", entry.total ? nlohmann::json(*entry.total) : nlohmann::json()},
        {"image", entry.image.has_value()},
        {"error",
         entry.error ? nlohmann::json(localizedDescription(*entry.error)) : nlohmann::json()}};
    if (entry.events) {
        nlohmann::json events = nlohmann::json::array();
        for (const auto& event : *entry.events) {
            events.push_back(std::string(event->eventID));
        }
        summary["events"] = events;
    } else {
        summary["events"] = nullptr;
    }
    return summary;
}

}  // namespace

widgetkit::IntentConfiguration<QuakesSetEntry, SelectNationQuery> RiridodoriWidget::body() {
    widgetkit::IntentConfiguration<QuakesSetEntry, SelectNationQuery> configuration;
    configuration.description.kind = kKind;
    configuration.description.intentClass = SelectNationQuery::kClassName;
    configuration.description.displayName = widgetLocalized("Latest earthquakes");
    configuration.description.description =
        widgetLocalized("Quick glance at the major earthquakes over the past few hours");
    configuration.description.supportedFamilies = {widgetkit::WidgetFamily::systemMedium,
                                                   widgetkit::WidgetFamily::systemLarge};
    // atoi reads the version's leading integer: "17.2" gives 17 and disables margins, "16.4" gives
    // 16, and a non-numeric text gives 0 and keeps them.
    configuration.description.contentMarginsDisabled =
        std::atoi(platform::core::PlatformSettings::current().osVersion.c_str()) >= 17;
    configuration.provider = std::make_shared<QuakesTimelineProvider>(
        QuakesTimelineProvider::defaultCountry(), QuakesTimelineProvider::sampleEvents(),
        widgetServiceOptions());
    configuration.content = [](const QuakesSetEntry& entry, widgetkit::WidgetFamily family) {
        return QuakesWidgetEntryView(entry, family).body();
    };
    configuration.intentFromJson = intentOfJson;
    configuration.entrySummary = summaryOf;
    configuration.entryDate = [](const QuakesSetEntry& entry) { return entry.date; };
    return configuration;
}

}  // namespace riri
