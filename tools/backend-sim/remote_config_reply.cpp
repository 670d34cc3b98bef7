/*
 * Builds the remote-configuration reply with both update flags written as the texts "true" or
 * "false" rather than JSON booleans, and the state "UPDATE".
 */
#include "tools/backend-sim/remote_config_reply.hpp"

namespace riri::sim {

nlohmann::json remoteConfigReply(bool suggestUpdate, bool forceUpdate) {
    const auto text = [](bool flag) { return flag ? "true" : "false"; };
    return {
        {"entries",
         {{"suggest_app_update", text(suggestUpdate)}, {"force_app_update", text(forceUpdate)}}},
        {"state", "UPDATE"}};
}

}  // namespace riri::sim
