/*
 * Holds whether the hosted services are configured in one process-wide atomic flag, so configure,
 * reset and isConfigured can run on any thread.
 */
#include "platform/components/hosted_services.hpp"

#include <atomic>

namespace platform::components {

namespace {

std::atomic<bool>& configured() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

void HostedServices::configure() {
    configured() = true;
}

bool HostedServices::isConfigured() {
    return configured();
}

void HostedServices::reset() {
    configured() = false;
}

}  // namespace platform::components
