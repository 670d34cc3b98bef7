#pragma once

#include <memory>

#include "app/riridodori_singleton.hpp"
#include "app/scenes.hpp"
#include "model/ingv_event.hpp"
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

/// The event detail screen as the lists and the map open it: the controller of the scene
/// `scenes::eventDetail`, which takes its opener's request before its view loads.
class EventDetailScreen {
  public:
    virtual ~EventDetailScreen() = default;
    virtual void receive(const EventDetailRequest& request) = 0;
};

/// The scene's screen, given `request`; null without an event. The scene must be registered
/// (see platform::ui::openScene).
std::shared_ptr<platform::ui::ViewController> openEventDetail(const EventDetailRequest& request);

}  // namespace riri
