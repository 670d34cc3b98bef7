/*
 * Builds the map marker for a tsunami statement and runs its pulse. The constructor takes the
 * statement's category for both the reuse identifier and the pulsator's look, sets up an
 * application-active observer that restarts the pulse, and then starts it through
 * configurePulsator. On a tablet, selection changes go to showBubble, which opens the tsunami
 * bubble scene, hands it the statement and presents it as a popover from this view over the split
 * view.
 */
#include "maps/annotations/tsunami_annotation_view.hpp"

#include <algorithm>
#include <cctype>

#include "app/scenes.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/marker_bubble.hpp"
#include "maps/annotations/tsunami_bubble.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// An annotation without a statement gives the empty category, which gets the information look and
// the reuse identifier "TsunamiStatement-".
std::string categoryOf(const platform::map::Annotation* annotation) {
    const auto statement = statementOf(annotation);
    return statement ? statement->category : std::string();
}

// Each byte goes through unsigned char, because passing a negative char to tolower is undefined;
// for example "Warning" becomes "warning".
std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string TsunamiAnnotationView::reuseIdentifier(const std::string& category) {
    return "TsunamiStatement-" + category;
}

// Case does not matter, so "Alert" gives radius 60 with the warning colour. "update" uses the
// advisory colour at the smallest radius, 40.
TsunamiAnnotationView::Look TsunamiAnnotationView::lookForCategory(const std::string& category) {
    const std::string word = lowerCased(category);
    if (word == "update") {
        return {40, "tsunamiPulseAdvisory"};
    }
    if (word == "watch") {
        return {50, "tsunamiPulseWatch"};
    }
    if (word == "advisory") {
        return {60, "tsunamiPulseAdvisory"};
    }
    if (word == "alert") {
        return {60, "tsunamiPulseWarning"};
    }
    if (word == "warning") {
        return {70, "tsunamiPulseWarning"};
    }
    return {40, "tsunamiPulseInformation"};  // "information" and any other word
}

// The identifier is worked out before the view exists, so every marker of one category is reused
// under one identifier.
TsunamiAnnotationView::TsunamiAnnotationView(std::shared_ptr<platform::map::Annotation> annotation)
    : AnnotationView(annotation, reuseIdentifier(categoryOf(annotation.get()))),
      pulsator_(Pulsator::make()) {
    setCanShowCallout(false);
    setImage(std::nullopt);
    // The observer holds the pulsator, not the view: the view stops observing when it goes.
    becameActive_ = platform::core::NotificationCenter::defaultCenter().addObserver(
        platform::core::kApplicationDidBecomeActiveNotification,
        [pulsator = std::weak_ptr<Pulsator>(pulsator_)](const auto&) {
            // Once the view and its pulsator are gone, the lock fails and the notification does
            // nothing.
            if (auto running = pulsator.lock()) {
                running->start();
            }
        });
    // configurePulsator is virtual, but a call from a constructor runs this class's version and
    // not a subclass override.
    configurePulsator(categoryOf(annotation.get()));
}

TsunamiAnnotationView::~TsunamiAnnotationView() = default;

void TsunamiAnnotationView::configurePulsator(const std::string& category) {
    rootLayer()->addSublayer(pulsator_);
    pulsator_->setNumPulse(6);
    const Look look = lookForCategory(category);
    pulsator_->setRadius(look.radius);
    // Without its colour asset the circles keep the pulsator's own colour.
    if (auto color = graphics::Color::named(look.colorName)) {
        pulsator_->setBackgroundColor(*color);
    }
    pulsator_->setAnimationDuration(7);
    pulsator_->start();
}

void TsunamiAnnotationView::reStart() {
    pulsator_->start();
}

void TsunamiAnnotationView::setSelected(bool selected, bool animated) {
    AnnotationView::setSelected(selected, animated);
    // On other idioms only the base selection state changes.
    if (ui::Application::shared().userInterfaceIdiom() == platform::core::DeviceIdiom::tablet) {
        showBubble(selected, animated);
    }
}

void TsunamiAnnotationView::showBubble(bool selected, bool animated) {
    // Every step of the way to the tablet's detail map is checked: without the split view
    // at the root, its detail map, or the marker's place on a map, nothing is shown.
    const auto split = rootSplitViewController();
    if (!split || split->viewControllers().empty()) {
        return;
    }
    // Deselecting dismisses whatever the last of the split view's controllers is presenting,
    // whether or not this marker presented it.
    if (!selected) {
        split->viewControllers().back()->dismiss(animated);
        return;
    }
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(ui::openScene(scenes::tsunamiBubble));
    const auto bubble =
        navigation
            ? std::dynamic_pointer_cast<TsunamiStatementBubble>(navigation->topViewController())
            : nullptr;
    if (!bubble) {
        return;
    }
    bubble->event = statementOf(annotation().get());
    // shared_from_this needs the view to be held by a shared_ptr already. The same pointer serves
    // as both the popover's anchor and its presentation delegate.
    const auto self = std::static_pointer_cast<TsunamiAnnotationView>(shared_from_this());
    presentMarkerBubble(self, navigation,
                        std::static_pointer_cast<ui::PresentationControllerDelegate>(self),
                        ui::popoverArrowUp | ui::popoverArrowDown, *split, animated);
}

}  // namespace riri
