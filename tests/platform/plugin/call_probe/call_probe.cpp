// A plug-in that shows how its process is run: "pid" replies with its process id, "chatter"
// writes to stderr too, "refuse" refuses, and "crash", "hang" and "flood" (a reply of 2 MiB)
// end their call as a faulty plug-in would.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/plugin/plugin_export.hpp"

namespace {

std::string processId(const std::string&) {
    return std::to_string(::getpid());
}

const platform::plugin::PluginOperations& operations() {
    static const platform::plugin::PluginOperations table{
        {"pid", processId},
        {"chatter",
         [](const std::string& request) {
             std::fprintf(stderr, "chatter: %s\n", request.c_str());
             return processId(request);
         }},
        {"refuse",
         [](const std::string&) -> std::string { throw std::invalid_argument("refused"); }},
        {"crash",
         [](const std::string&) -> std::string {
             std::fprintf(stderr, "Fatal error: the probe crashed\n");
             std::fflush(stderr);
             std::abort();
         }},
        {"hang",
         [](const std::string&) -> std::string {
             std::this_thread::sleep_for(std::chrono::minutes(5));
             return "{}";
         }},
        {"flood", [](const std::string&) { return std::string(std::size_t{2} << 20, 'x'); }},
    };
    return table;
}

}  // namespace

RIRI_DEFINE_PLUGIN("CallProbe", operations)
