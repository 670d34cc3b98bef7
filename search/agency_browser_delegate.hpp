#pragma once

#include <string>

#include "platform/ui/view_controller.hpp"

namespace riri {

/// Receiver of the agency browser: the agency's identifier in lower case and its code as
/// listed ("ReNaSS"). The receiver dismisses the browser.
class AgencyBrowserDelegate {
  public:
    virtual ~AgencyBrowserDelegate() = default;
    virtual void agencyBrowser(platform::ui::ViewController& sender, const std::string& agency,
                               const std::string& name) = 0;
};

}  // namespace riri
