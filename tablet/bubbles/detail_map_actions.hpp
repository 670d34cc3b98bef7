#pragma once

#include <string>

namespace riri {

/// What the tablet's bubbles ask of the split view's detail map.
class DetailMapActions {
  public:
    virtual ~DetailMapActions() = default;
    /// Deselects the selected marker, which closes its bubble.
    virtual void deselectCurrentAnnotation() = 0;
    /// Opens the address in the in-app browser.
    virtual void presentWebBrowser(const std::string& urlString) = 0;
};

}  // namespace riri
