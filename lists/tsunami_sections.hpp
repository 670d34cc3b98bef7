#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/tsunami_statement.hpp"

namespace riri {

/// Tsunami statements grouped by category: the fixed categories "cancellation", "warning",
/// "advisory", "watch", "information" first, in that order, then every other category in the
/// order it first appears; each section keeps the statements in the store's order, and
/// categories without statements are left out.
struct TsunamiSections {
    std::vector<std::string> sections;
    std::vector<std::vector<std::shared_ptr<const TsunamiStatement>>> rows;

    static TsunamiSections group(const std::vector<std::shared_ptr<const TsunamiStatement>>& list);
};

}  // namespace riri
