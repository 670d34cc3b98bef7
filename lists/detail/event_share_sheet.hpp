#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/graphics/image.hpp"
#include "platform/location/placemark.hpp"
#include "platform/ui/activity_view_controller.hpp"

namespace riri {

/// How a share ended: shared, failed (an activity was picked and did not finish, or an error
/// came back), or cancelled without a pick, which is no failure and shows nothing.
enum class ShareOutcome { shared, failed, cancelled };

/// The share sheet of an event, as the phone's detail screen and the tablet's bubble open it:
/// the event's text, a picture when the screen gives one, the event's link. Each screen keeps
/// what it leaves out of the sheet and where it shows it.
struct EventShareSheet {
    using Finished = std::function<void(ShareOutcome)>;

    static std::shared_ptr<platform::ui::ActivityViewController> make(
        const std::shared_ptr<const INGVEvent>& event,
        const std::optional<platform::location::Placemark>& placemark,
        const std::optional<std::string>& localityText,
        std::optional<platform::graphics::Image> picture, std::vector<std::string> excluded,
        Finished finished);

    static ShareOutcome outcome(const std::optional<std::string>& activityType, bool completed,
                                const std::optional<platform::core::Error>& error);
};

}  // namespace riri
