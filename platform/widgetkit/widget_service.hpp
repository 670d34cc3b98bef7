#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/plugin/plugin_export.hpp"
#include "platform/widgetkit/timeline.hpp"
#include "platform/widgetkit/view.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace platform::widgetkit {

/// What the home screen knows of a widget before it runs it.
struct WidgetDescription {
    std::string kind;
    std::string intentClass;
    std::string displayName;
    std::string description;
    std::vector<WidgetFamily> supportedFamilies;
    /// The views reach the widget's edges (from OS 17 on).
    bool contentMarginsDisabled = false;
};

/// A widget declared with a configuration intent: its provider and, for each entry, the view
/// that shows it in a family.
template <class Entry, class Intent>
struct IntentConfiguration {
    WidgetDescription description;
    std::shared_ptr<const IntentTimelineProvider<Entry, Intent>> provider;
    std::function<View(const Entry&, WidgetFamily)> content;
    /// The intent of a host's JSON ({"class", "parameters"}); throws std::invalid_argument
    /// for one it cannot use.
    std::function<Intent(const nlohmann::json&)> intentFromJson;
    /// What the host is told of an entry besides its picture (for logs and tests).
    std::function<nlohmann::json(const Entry&)> entrySummary;
    /// The date of an entry.
    std::function<core::Date(const Entry&)> entryDate;
};

/// One request of the home screen, as a plug-in call carries it:
/// {"family", "displaySize": {"width", "height"}, "isPreview", "intent", "scale", "style":
///  "light"|"dark", "output": {"directory", "name"}}.
struct WidgetRequest {
    TimelineContext context;
    nlohmann::json intent;
    double scale = 2;
    graphics::UserInterfaceStyle style = graphics::UserInterfaceStyle::dark;
    std::string outputDirectory = ".";
    std::string outputName = "widget";

    /// Throws std::invalid_argument for a request it cannot use (unknown family, no size).
    static WidgetRequest fromJson(const std::string& text);
};

/// Draws one entry's view to "<directory>/<name>[-<n>].png" and ".json" and describes it:
/// {"date", "png", "json", "url", "entry"}. Throws std::runtime_error when a file cannot be
/// written.
nlohmann::json renderEntry(const View& view, core::Date date, nlohmann::json summary,
                           const WidgetRequest& request, std::size_t index);

/// {"kind", "policy date"...} of a reload policy.
nlohmann::json reloadPolicyJson(const TimelineReloadPolicy& policy);
nlohmann::json describeWidget(const WidgetDescription& description);

/// Starts an asynchronous operation and runs the main queue until its completion has run
/// (from any thread); returns what the completion received.
template <class Result>
Result waitForCompletion(const std::function<void(std::function<void(Result)>)>& start) {
    struct Shared {
        std::mutex mutex;
        std::optional<Result> result;
    };
    auto shared = std::make_shared<Shared>();
    start([shared](Result result) {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->result) {
                return;  // a second call changes nothing
            }
            shared->result = std::move(result);
        }
        core::MainQueue::shared().async([] { core::MainQueue::shared().stop(); });
    });
    for (;;) {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->result) {
                return std::move(*shared->result);
            }
        }
        core::MainQueue::shared().run();
    }
}

/// The plug-in operations of a widget: "describe", "placeholder", "snapshot" (one entry each)
/// and "timeline" (its entries and reload policy), each drawn per the request.
template <class Entry, class Intent>
plugin::PluginOperations widgetOperations(IntentConfiguration<Entry, Intent> configuration) {
    auto shared =
        std::make_shared<const IntentConfiguration<Entry, Intent>>(std::move(configuration));
    auto entryReply = [shared](const Entry& entry, const WidgetRequest& request,
                               std::size_t index) {
        return renderEntry(shared->content(entry, request.context.family), shared->entryDate(entry),
                           shared->entrySummary(entry), request, index);
    };
    plugin::PluginOperations operations;
    operations["describe"] = [shared](const std::string&) {
        return describeWidget(shared->description).dump();
    };
    operations["placeholder"] = [shared, entryReply](const std::string& text) {
        const auto request = WidgetRequest::fromJson(text);
        const Entry entry = shared->provider->placeholder(request.context);
        return nlohmann::json{{"entries", {entryReply(entry, request, 0)}}}.dump();
    };
    operations["snapshot"] = [shared, entryReply](const std::string& text) {
        const auto request = WidgetRequest::fromJson(text);
        const Intent intent = shared->intentFromJson(request.intent);
        const Entry entry = waitForCompletion<Entry>([&](std::function<void(Entry)> done) {
            shared->provider->getSnapshot(intent, request.context, std::move(done));
        });
        return nlohmann::json{{"entries", {entryReply(entry, request, 0)}}}.dump();
    };
    operations["timeline"] = [shared, entryReply](const std::string& text) {
        const auto request = WidgetRequest::fromJson(text);
        const Intent intent = shared->intentFromJson(request.intent);
        const auto timeline =
            waitForCompletion<Timeline<Entry>>([&](std::function<void(Timeline<Entry>)> done) {
                shared->provider->getTimeline(intent, request.context, std::move(done));
            });
        nlohmann::json entries = nlohmann::json::array();
        for (std::size_t i = 0; i < timeline.entries.size(); ++i) {
            entries.push_back(entryReply(timeline.entries[i], request, i));
        }
        return nlohmann::json{{"entries", entries}, {"policy", reloadPolicyJson(timeline.policy)}}
            .dump();
    };
    return operations;
}

}  // namespace platform::widgetkit
