#pragma once

#include <memory>

#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "model/ingv_event.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/map_view_delegate.hpp"
#include "platform/notify/notification.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// Morrowtide's principal view controller: the pushed event on a map, centred on the
/// epicentre with its pulsing marker, and labels for the source, place, locality (or a marker
/// for an event not yet reviewed), magnitude, time and age. Each notification that yields an
/// event replaces the labels, adds its marker (earlier ones stay) and recentres the map; one
/// that yields none changes nothing and is logged.
class NotificationViewController : public platform::ui::ViewController,
                                   public platform::notify::NotificationContentExtension,
                                   public platform::map::MapViewDelegate {
  public:
    std::string className() const override { return "NotificationViewController"; }

    std::weak_ptr<platform::map::MapView> mapView;
    std::weak_ptr<platform::ui::Label> distretto;
    std::weak_ptr<platform::ui::Label> locality;
    std::weak_ptr<platform::ui::Label> timestamp;
    std::weak_ptr<platform::ui::Label> timeago;
    std::weak_ptr<platform::ui::Label> magnitude;
    std::weak_ptr<platform::ui::Label> source;

    std::shared_ptr<SVPulsingAnnotationView> pulsingAnnotation;
    std::shared_ptr<INGVEvent> event;

    void loadView() override;
    void viewDidLoad() override;

    void didReceiveNotification(const platform::notify::Notification& notification) override;
    void fillLabels();
    void showEventRegion(const INGVEvent& shown);

    std::shared_ptr<platform::map::AnnotationView> viewForAnnotation(
        platform::map::MapView& map,
        const std::shared_ptr<platform::map::Annotation>& annotation) override;
};

}  // namespace riri
