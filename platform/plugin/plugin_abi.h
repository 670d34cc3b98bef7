/* The one entry point of a plug-in: a shared library that a host of ours loads and drives.
 * Plain C so that a host and a plug-in built apart still agree on it; everything beyond the
 * entry travels as JSON text. A host refuses a plug-in whose ABI version differs from its own. */
#ifndef RIRI_PLUGIN_ABI_H
#define RIRI_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RIRI_PLUGIN_ABI_VERSION 1u
#define RIRI_PLUGIN_ENTRY_SYMBOL "riri_plugin_entry"

/* Receives the reply of a call (JSON text); called at most once per call. */
typedef void (*RiriPluginReply)(void* context, const char* bytes, size_t length);

typedef struct RiriPluginInterface {
    uint32_t abiVersion; /* RIRI_PLUGIN_ABI_VERSION of the plug-in's build */
    const char* name;    /* the deliverable's name, e.g. "Quendor" */
    /* Runs `operation` with a JSON request. 0 when it ran and replied; non-zero when the
     * operation is unknown or the request unusable (the reply then holds {"error": text}). */
    int (*call)(const char* operation, const char* request, size_t requestLength,
                RiriPluginReply reply, void* replyContext);
} RiriPluginInterface;

typedef const RiriPluginInterface* (*RiriPluginEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
