#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

/// Something the device would have done that cannot be seen in the view tree: a haptic,
/// an opened URL, a review prompt, an accessibility announcement, a view animation.
struct SideEffect {
    std::string kind;    ///< e.g. "haptic.notification", "openURL"
    std::string detail;  ///< e.g. "error", the URL
    std::map<std::string, std::string> info;
};

/// Records side effects in order instead of performing them; tests read and clear it.
class SideEffects {
  public:
    static SideEffects& shared();

    void record(std::string kind, std::string detail, std::map<std::string, std::string> info = {});
    std::vector<SideEffect> all() const;
    /// The effects of one kind, in order.
    std::vector<SideEffect> ofKind(std::string_view kind) const;
    std::size_t count(std::string_view kind) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<SideEffect> effects_;
};

}  // namespace platform::ui
