#pragma once

#include <memory>

#include "model/tsunami_statement.hpp"
#include "platform/ui/view.hpp"

namespace riri {

/// What the tablet's detail map offers the tsunami marker: its toolbar, which stays usable
/// while the marker's bubble is shown.
class TsunamiBubbleHost {
  public:
    virtual ~TsunamiBubbleHost() = default;
    virtual std::shared_ptr<platform::ui::View> toolBar() const = 0;
};

/// The tablet's tsunami bubble: shows the statement given to it before it is presented.
class TsunamiStatementBubble {
  public:
    virtual ~TsunamiStatementBubble() = default;
    std::shared_ptr<const TsunamiStatement> event;
};

}  // namespace riri
