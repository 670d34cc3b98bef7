#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/core/atomic_file.hpp"

/// The widget's description as one version of its plug-in gave it, kept between runs: it
/// changes only with the plug-in, and asking for it would start the plug-in's process on runs
/// that have nothing else to ask (a reload when no family is due). Stored as JSON in a file
/// with the identity of the plug-in's file (device, inode, size, modification time); another
/// version of the plug-in, or a file that cannot be taken in, is asked again.
class WidgetDescriptionCache {
  public:
    WidgetDescriptionCache(std::string file, std::string pluginPath);

    /// The kept description of the plug-in as it is now; none when there is none for it.
    std::optional<nlohmann::json> load() const;
    /// Keeps `description`, given by the plug-in as it was when this cache was made (so that a
    /// plug-in replaced meanwhile is asked again next time).
    void save(const nlohmann::json& description) const;

  private:
    std::string file_;
    std::optional<platform::core::FileIdentity> plugin_;
};
