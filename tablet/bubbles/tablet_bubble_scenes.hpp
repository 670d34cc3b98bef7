#pragma once

namespace riri {

/// Registers the bubbles' scenes of "Storyboard7-iPad": "quakeBubbleVC" and "tsunamiBubbleVC",
/// each a navigation controller topped by its bubble. The event bubble embeds the fact pages
/// that registerEventDetailScreens() registers. Calling again changes nothing.
void registerTabletBubbleScenes();

}  // namespace riri
