#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/ingv_event.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/page_view_controller.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/storyboard_segue.hpp"

namespace riri {

/// The two fact pages of an event, which the user swipes between; past either end the other
/// page comes round again. The embedding screen sets `event` before the view loads.
class DetailPageViewController : public platform::ui::PageViewController,
                                 public platform::ui::PageViewControllerDataSource,
                                 public platform::ui::GestureRecognizerDelegate {
  public:
    /// The scene the detail screens embed, in the phone's and the tablet's storyboard.
    static constexpr platform::ui::Scene<DetailPageViewController> kPhoneScene{
        "Storyboard7", "DetailPageViewController"};
    static constexpr platform::ui::Scene<DetailPageViewController> kTabletScene{
        "Storyboard7-iPad", "DetailPageViewController"};
    static constexpr platform::ui::Segue<DetailPageViewController> kEmbedSegue{"DetailEmbedSegue"};

    std::string className() const override { return "DetailPageViewController"; }

    std::shared_ptr<const INGVEvent> event;

    /// The two pages, first then second, made the first time they are asked for.
    const std::vector<std::shared_ptr<platform::ui::ViewController>>& orderedViewControllers();
    /// The scene "detailPage" + `name` of the device's storyboard, given this event.
    std::shared_ptr<platform::ui::ViewController> instantiatePage(const std::string& name);
    /// "Storyboard7-iPad" on a tablet, else "Storyboard7".
    static std::string storyboardName();
    /// Embeds the pages of `scene` in `host` through the segue "DetailEmbedSegue" (the host's
    /// prepare() gives them the event), filling `container`; nothing without a container.
    static void embed(platform::ui::ViewController& host,
                      platform::ui::Scene<DetailPageViewController> scene,
                      const std::shared_ptr<platform::ui::View>& container);
    /// What a host's prepare() does for that segue: gives the pages `event`. Other segues are
    /// left alone.
    static void prepareEmbed(platform::ui::StoryboardSegue& segue,
                             std::shared_ptr<const INGVEvent> event);

    void viewDidLoad() override;

    std::shared_ptr<platform::ui::ViewController> viewControllerBefore(
        platform::ui::PageViewController& pages,
        const std::shared_ptr<platform::ui::ViewController>& page) override;
    std::shared_ptr<platform::ui::ViewController> viewControllerAfter(
        platform::ui::PageViewController& pages,
        const std::shared_ptr<platform::ui::ViewController>& page) override;
    long presentationCount(platform::ui::PageViewController& pages) override;
    long presentationIndex(platform::ui::PageViewController& pages) override;

    /// The page controller's own recognizers get no touch: swipes belong to the pages' row.
    bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                            platform::graphics::Point point) override;

  private:
    std::vector<std::shared_ptr<platform::ui::ViewController>> ordered_;
    bool built_ = false;
};

}  // namespace riri
