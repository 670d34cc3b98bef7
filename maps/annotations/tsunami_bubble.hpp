#pragma once

#include <memory>

#include "model/tsunami_statement.hpp"

namespace riri {

/// The tablet's tsunami bubble: shows the statement given to it before it is presented.
class TsunamiStatementBubble {
  public:
    virtual ~TsunamiStatementBubble() = default;
    std::shared_ptr<const TsunamiStatement> event;
};

}  // namespace riri
