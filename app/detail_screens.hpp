#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/riridodori_singleton.hpp"
#include "model/ingv_event.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// What a list hands the event detail screen it opens.
struct EventDetailRequest {
    std::shared_ptr<const INGVEvent> event;
    std::shared_ptr<RiridodoriSingleton> eqs;
    /// The events around it (the list's whole list); null for a preview.
    std::shared_ptr<const RiridodoriSingleton::EventList> events;
    bool historyAllowed = false;
    /// The pull panel starts open: only previews ask for it.
    bool disablePullDown = false;
    /// The screen's own buttons and floating bar are on show (a committed preview).
    bool showsButtons = false;
    /// The screen puts the event's markers on its map at once (a committed pressure preview).
    bool addsEventAnnotations = false;
};

/// Where the lists get the detail screens they open and preview. The detail screens
/// install their factories at start; until then a placeholder screen stands in, which keeps
/// what it was given and shows the title.
class DetailScreens {
  public:
    using EventFactory =
        std::function<std::shared_ptr<platform::ui::ViewController>(const EventDetailRequest&)>;
    using TsunamiFactory = std::function<std::shared_ptr<platform::ui::ViewController>(
        std::shared_ptr<const TsunamiStatement>)>;

    static std::shared_ptr<platform::ui::ViewController> eventDetail(
        const EventDetailRequest& request);
    static std::shared_ptr<platform::ui::ViewController> tsunamiDetail(
        std::shared_ptr<const TsunamiStatement> statement);

    static void setEventFactory(EventFactory factory);
    static void setTsunamiFactory(TsunamiFactory factory);
    /// Back to the placeholders.
    static void reset();
};

/// The stand-in detail screen.
class PlaceholderDetailController : public platform::ui::ViewController {
  public:
    std::optional<EventDetailRequest> request;
    std::shared_ptr<const TsunamiStatement> statement;

    void viewDidLoad() override;
};

}  // namespace riri
