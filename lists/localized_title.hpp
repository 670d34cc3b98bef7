#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image_view.hpp"

namespace riri {

/// The title picture drawn for the user's language: the French, Greek and Chinese ones by
/// the first two letters of the first preferred language; none for any other language (the
/// screen keeps its own picture) or without a preferred language.
std::optional<std::string> localizedTitleImageName(const std::vector<std::string>& languages);

/// Puts the picture of the current preferred languages into `titleView`, when one is chosen
/// and the view is there.
void applyLocalizedTitle(const std::weak_ptr<platform::ui::ImageView>& titleView);

}  // namespace riri
