#pragma once

namespace riri {

/// Makes the event detail screen the one every list and map opens: registers its scene
/// ("Storyboard7", "EventDetailController") and the pages it embeds, and installs it as the
/// lists' detail screen. Safe to call again.
void registerEventDetailScreens();

}  // namespace riri
