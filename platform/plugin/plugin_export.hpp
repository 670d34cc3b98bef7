#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/plugin/plugin_abi.h"

namespace platform::plugin {

/// One operation of a plug-in: a JSON request in, a JSON reply out. It throws
/// std::invalid_argument for a request it cannot use.
using PluginOperation = std::function<std::string(const std::string& request)>;
using PluginOperations = std::map<std::string, PluginOperation>;

/// Runs one call of the C entry point: finds the operation, runs it and hands the reply on.
/// Exceptions end as a reply {"error": text} and a non-zero result; none crosses the C edge.
int dispatchPluginCall(const PluginOperations& operations, const char* operation,
                       const char* request, std::size_t requestLength, RiriPluginReply reply,
                       void* replyContext);

/// The reply of a refused request.
std::string errorReply(const std::string& message);

}  // namespace platform::plugin

/// Defines the entry point of a plug-in named `NAME` (a string literal) whose operations
/// come from `OPERATIONS_FUNCTION`, a function returning `const PluginOperations&`.
#define RIRI_DEFINE_PLUGIN(NAME, OPERATIONS_FUNCTION)                                              \
    namespace {                                                                                    \
    int ririPluginCall(const char* operation, const char* request, std::size_t requestLength,      \
                       RiriPluginReply reply, void* replyContext) {                                \
        return ::platform::plugin::dispatchPluginCall(OPERATIONS_FUNCTION(), operation, request,   \
                                                      requestLength, reply, replyContext);         \
    }                                                                                              \
    const RiriPluginInterface ririPluginInterface{RIRI_PLUGIN_ABI_VERSION, NAME, &ririPluginCall}; \
    }                                                                                              \
    extern "C" __attribute__((visibility("default"))) const RiriPluginInterface*                   \
    riri_plugin_entry(void) {                                                                      \
        return &ririPluginInterface;                                                               \
    }
