// riri-plugin-worker: runs plug-ins' calls for a host linked statically, which starts quickly
// but cannot load a plug-in and its libraries itself. It is started only by such a host, in
// the child modes every host has (one call, or a worker that keeps the plug-in loaded).
#include <iostream>

#include "platform/plugin/plugin_process.hpp"

int main(int argc, char** argv) {
    if (auto status = platform::plugin::PluginProcess::runChildIfAsked(argc, argv)) {
        return *status;
    }
    std::cerr << "riri-plugin-worker: started by a host for its plug-ins' calls, not by hand\n";
    return 2;
}
