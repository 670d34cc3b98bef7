// The test program is also the plug-ins' child: PluginProcess starts the running executable
// again in child mode, as a host does.
#include <gtest/gtest.h>

#include "platform/plugin/plugin_process.hpp"

int main(int argc, char** argv) {
    if (auto status = platform::plugin::PluginProcess::runChildIfAsked(argc, argv)) {
        return *status;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
