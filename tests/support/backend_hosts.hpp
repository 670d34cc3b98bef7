#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/constants.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri::testing {

/// Points both backend hosts (the feeds' and the product's) at 127.0.0.1:`port`.
inline void useBackendHostsAt(int port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ::setenv("RIRIDODORI_CDN_HOST", host.c_str(), 1);
    ::setenv("RIRIDODORI_PRODUCT_HOST", host.c_str(), 1);
    resetBackendRootsForTesting();
}

/// Puts the built-in backend hosts back.
inline void forgetBackendHosts() {
    ::unsetenv("RIRIDODORI_CDN_HOST");
    ::unsetenv("RIRIDODORI_PRODUCT_HOST");
    resetBackendRootsForTesting();
}

/// Starts the backend stand-in on a loopback port and makes it the application's backend.
inline ::testing::AssertionResult serveBackendFrom(sim::BackendSimulator& simulator) {
    std::string error;
    if (!simulator.start(0, "127.0.0.1", &error)) {
        return ::testing::AssertionFailure() << error;
    }
    useBackendHostsAt(simulator.port());
    return ::testing::AssertionSuccess();
}

}  // namespace riri::testing
