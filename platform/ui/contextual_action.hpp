#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace platform::ui {

class View;

enum class ContextualActionStyle { normal, destructive };

/// A swipe action of a table row. The handler gets a completion to call with whether the
/// action was performed.
class ContextualAction {
  public:
    using Handler = std::function<void(ContextualAction&, View* sourceView,
                                       std::function<void(bool)> completion)>;

    ContextualAction(ContextualActionStyle actionStyle, std::optional<std::string> actionTitle,
                     Handler actionHandler)
        : style(actionStyle), title(std::move(actionTitle)), handler(std::move(actionHandler)) {}

    ContextualActionStyle style;
    std::optional<std::string> title;
    std::optional<graphics::Image> image;
    std::optional<graphics::Color> backgroundColor;
    Handler handler;
};

/// The swipe actions of one edge of a row.
struct SwipeActionsConfiguration {
    std::vector<std::shared_ptr<ContextualAction>> actions;
    bool performsFirstActionWithFullSwipe = true;
};

}  // namespace platform::ui
