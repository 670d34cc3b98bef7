/*
 * Checks that EventDetailPreparation does its work without the main queue and that a detail screen
 * then reuses what it produced. The test first waits on the preparation directly, then opens
 * detail screens for events of three ages. Each halo ring image of the pulsing marker and each of
 * the panel's two tagged pictures must be among the prepared images, and the prepared gazetteer
 * must be the shared one. haloRingsShown finds the rings by reaching into the marker's "pulse"
 * animation group.
 */
#include "lists/detail/event_detail_preparation.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "maps/annotations/sv_pulsing_annotation_view.hpp"
#include "platform/graphics/animation.hpp"
#include "platform/ui/image_view.hpp"
#include "tests/lists/detail/detail_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;

class EventDetailPreparationTest : public testing::DetailTest {};

/// The ring images a pulsing marker's halo runs through.
std::vector<graphics::Image> haloRingsShown(const SVPulsingAnnotationView& view) {
    // Empty when there is no halo layer, no "pulse" animation or one that is not a group; only
    // image values of keyframe members are gathered, and other members and value kinds are
    // skipped.
    std::vector<graphics::Image> rings;
    const auto group = std::dynamic_pointer_cast<graphics::AnimationGroup>(
        view._haloLayer ? view._haloLayer->animation("pulse") : nullptr);
    for (const auto& member : group ? group->animations : decltype(group->animations){}) {
        if (auto keyframes = std::dynamic_pointer_cast<graphics::KeyframeAnimation>(member)) {
            for (const auto& value : keyframes->values) {
                if (const auto* ring = std::get_if<graphics::Image>(&value)) {
                    rings.push_back(*ring);
                }
            }
        }
    }
    return rings;
}

TEST_F(EventDetailPreparationTest, PreparesOffTheMainQueueWhatTheFirstOpenShows) {
    // Waited for without the main queue turning: the work cannot be on it.
    const EventDetailPreparation preparation;
    const auto& prepared = preparation.wait();
    // Compared with the shared gazetteer, so the screen uses the object the preparation read.
    EXPECT_EQ(prepared.gazetteer, platform::location::Gazetteer::shared())
        << "the locality is looked up in the gazetteer already read";

    const auto isPrepared = [&](const graphics::Image& image) {
        return std::find(prepared.images.begin(), prepared.images.end(), image) !=
               prepared.images.end();
    };
    // Every age of event: each has its own glow.
    for (const double ageSeconds : {60.0, 3 * 86400.0, 60 * 86400.0}) {
        // The ages are one minute, three days and sixty days, each of which has its own glow.
        SCOPED_TRACE(ageSeconds);
        auto event = quake();
        event->timestamp = platform::core::Date{clock().now().secondsSince1970 - ageSeconds};
        auto screen = show(event);
        ASSERT_TRUE(screen->pulsingAnnotation);
        const auto rings = haloRingsShown(*screen->pulsingAnnotation);
        // Each halo runs through three ring images.
        EXPECT_EQ(rings.size(), 3u);
        for (const auto& ring : rings) {
            EXPECT_TRUE(isPrepared(ring)) << "a halo ring drawn again";
        }
        ASSERT_TRUE(screen->pullDownView);
        // The panel's pictures sit under tags 1 and 2; a missing view or image fails the case.
        for (const int tag : {1, 2}) {
            auto picture = std::dynamic_pointer_cast<platform::ui::ImageView>(
                screen->pullDownView->viewWithTag(tag));
            ASSERT_TRUE(picture && picture->image());
            EXPECT_TRUE(isPrepared(*picture->image())) << "the panel's picture " << tag;
        }
    }
}

}  // namespace
}  // namespace riri
