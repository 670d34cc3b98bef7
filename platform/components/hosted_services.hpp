#pragma once

namespace platform::components {

/// The hosted analytics and remote-configuration services as a whole: the application
/// configures them once at launch; until then the services have no default instance and
/// their users leave them alone. Nothing leaves the process.
class HostedServices {
  public:
    static void configure();
    static bool isConfigured();
    /// Back to unconfigured (tests).
    static void reset();
};

}  // namespace platform::components
