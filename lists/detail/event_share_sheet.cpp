/*
 * Builds the activity sheet for an event. Its items come in a fixed order: the event's text
 * source, the picture when one is given, then the link source. The sheet's completion handler
 * turns the activity type, the completed flag and the sheet's activity error into a ShareOutcome
 * for the caller.
 */
#include "lists/detail/event_share_sheet.hpp"

#include "lists/detail/my_text_item_source.hpp"

namespace riri {

namespace ui = platform::ui;

std::shared_ptr<ui::ActivityViewController> EventShareSheet::make(
    const std::shared_ptr<const INGVEvent>& event,
    const std::optional<platform::location::Placemark>& placemark,
    const std::optional<std::string>& localityText,
    std::optional<platform::graphics::Image> picture, std::vector<std::string> excluded,
    Finished finished) {
    std::vector<ui::ActivityViewController::Item> items;
    items.emplace_back(std::static_pointer_cast<ui::ActivityItemSource>(
        std::make_shared<MyTextItemSource>(event, placemark, localityText)));
    if (picture) {
        items.emplace_back(std::move(*picture));
    }
    items.emplace_back(
        std::static_pointer_cast<ui::ActivityItemSource>(std::make_shared<MyUrlItemSource>(event)));
    auto sheet = std::make_shared<ui::ActivityViewController>(std::move(items));
    sheet->excludedActivityTypes = std::move(excluded);
    // The handler holds only a weak pointer to the sheet that owns it, which avoids a reference
    // cycle; it reads the sheet's activity error when the sheet finishes.
    std::weak_ptr<ui::ActivityViewController> weakSheet = sheet;
    sheet->completionWithItemsHandler = [weakSheet, finished = std::move(finished)](
                                            const std::optional<std::string>& type,
                                            bool completed) {
        auto shown = weakSheet.lock();
        // If the sheet is already gone, no error is passed on, and the outcome rests on the type
        // and the completed flag alone.
        finished(outcome(type, completed, shown ? shown->activityError() : std::nullopt));
    };
    return sheet;
}

ShareOutcome EventShareSheet::outcome(const std::optional<std::string>& activityType,
                                      bool completed,
                                      const std::optional<platform::core::Error>& error) {
    // Traced cases: completed with no error gives shared; completed with an error gives failed;
    // not completed with a picked type gives failed; not completed with no type and no error gives
    // cancelled.
    if (completed && !error) {
        return ShareOutcome::shared;
    }
    return activityType || error ? ShareOutcome::failed : ShareOutcome::cancelled;
}

}  // namespace riri
