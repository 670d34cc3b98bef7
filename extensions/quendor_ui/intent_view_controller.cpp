/*
 * Shows, under Siri's answer to the country intent, a table of events read back from the stored
 * reply, plus a closing credits row. configureViewForParameters first requires the country intent,
 * a success answer and a file whose territory matches the intent. It then selects events, sizes
 * the table and reports that size through the completion. The table later calls numberOfRows and
 * cellForRow, which read the events, datasources and maxEventRows fields set here. The table is
 * held weakly; the view owns it once loadView installs it.
 */
#include "extensions/quendor_ui/intent_view_controller.hpp"

#include "extensions/country_data/country_data_file.hpp"
#include "extensions/quendor_ui/siri_event_cell.hpp"
#include "extensions/quendor_ui/snippet_events.hpp"
#include "model/backend_response.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_in_nation_query_response.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"

namespace riri {

using platform::intents::HostedViewSize;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

IntentViewController::IntentViewController()
    : maxEventRows(platform::core::PlatformSettings::current().idiom ==
                           platform::core::DeviceIdiom::phone
                       ? 10
                       : 13) {}

void IntentViewController::loadView() {
    // Starts 320 points wide and zero high; configureViewForParameters sets the real frame once it
    // knows the row count.
    auto table = std::make_shared<TableView>(platform::graphics::Rect(0, 0, 320, 0));
    table->rowHeight = SnippetEvents::kRowHeight;
    table->registerCellClass<SiriEventCell>(SiriEventCell::kReuseIdentifier);
    table->registerCellClass<TableViewCell>(kCreditsIdentifier);
    eventListTable = table;
    setView(table);
}

void IntentViewController::showNothing(const ConfigureCompletion& completion) {
    completion(false, {}, HostedViewSize{0, 0});
}

void IntentViewController::configureViewForParameters(
    const platform::intents::InteractionParameters& parameters,
    const platform::intents::Interaction& interaction,
    platform::intents::InteractiveBehavior /*behavior*/,
    const platform::intents::ExtensionContext& context, ConfigureCompletion completion) {
    const auto* intent = dynamic_cast<const RecentEventsInNationQuery*>(interaction.intent.get());
    if (intent == nullptr) {
        showNothing(completion);
        return;
    }
    // Only a successful answer has just stored the file; after a failure or "no events" it
    // may hold an older reply.
    const auto* response =
        dynamic_cast<const RecentEventsInNationQueryResponse*>(interaction.intentResponse.get());
    if (response == nullptr || response->code() != RecentEventsInNationQueryResponseCode::success) {
        showNothing(completion);
        return;
    }

    // Loads the view first, so that eventListTable is set before it is locked below.
    loadViewIfNeeded();
    const auto file = CountryDataFile::read(CountryDataFile::path());
    std::optional<BackendResponse> envelope;
    // A file left by a reply for another territory is ignored: asking about "FR" after a stored
    // "IT" reply shows nothing.
    if (file && file->territoryCode && file->territoryCode == intent->territoryCode()) {
        auto json = platform::core::JsonValue::parse(file->reply);
        if (json && json->isObject()) {
            envelope = BackendResponse::fromJson(json);
        }
    }
    if (!envelope) {
        events.reset();
        showNothing(completion);
        return;
    }

    // An envelope without an events list clears both fields; the row count then comes from
    // rowCount with no events.
    if (envelope->events) {
        events = SnippetEvents::select(*envelope->events, platform::core::now(), maxEventRows);
        datasources = SnippetEvents::datasources(*events);
    } else {
        events.reset();
        datasources.reset();
    }
    auto table = eventListTable.lock();
    const double width = context.hostedViewMaximumAllowedSize.width;
    const std::size_t rows = SnippetEvents::rowCount(events, maxEventRows);
    const double height = rows == 0 ? 0 : SnippetEvents::height(rows);
    if (table) {
        // shared_from_this needs the controller to be owned by a shared_ptr, as the QuendorUI
        // plugin creates it.
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setFrame(platform::graphics::Rect(0, 0, width, height));
        table->reloadData();
    }
    // Reports success even when no rows remain; the size then has zero height.
    completion(true, parameters, HostedViewSize{width, height});
}

std::size_t IntentViewController::numberOfRows(TableView& /*tableView*/, std::size_t /*section*/) {
    return SnippetEvents::rowCount(events, maxEventRows);
}

std::shared_ptr<TableViewCell> IntentViewController::cellForRow(TableView& tableView,
                                                                const IndexPath& indexPath) {
    // Rows below the smaller of the event count and the cap show events, and any later row is the
    // credits cell. With 3 events and a cap of 10, rows 0 to 2 show events and row 3 shows the
    // sources.
    const std::size_t eventRows = events ? std::min(events->size(), maxEventRows) : 0;
    if (indexPath.row < eventRows) {
        auto cell = std::dynamic_pointer_cast<SiriEventCell>(
            tableView.dequeueReusableCell(SiriEventCell::kReuseIdentifier, indexPath));
        cell->setEvent((*events)[indexPath.row]);
        return cell;
    }
    auto cell = tableView.dequeueReusableCell(kCreditsIdentifier, indexPath);
    // Without datasources, the row shows the localized word followed by ": " and nothing else.
    cell->textLabel()->setText(platform::core::localized("source") + ": " +
                               datasources.value_or(""));
    return cell;
}

}  // namespace riri
