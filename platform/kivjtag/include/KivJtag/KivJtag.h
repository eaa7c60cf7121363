#pragma once

// JTAG-session layer: sessions over the cable plug-ins registered with it.
// Every call may come from any thread.

#if defined(KIVJTAG_STATIC)
#define KIVJTAG_API
#elif defined(_WIN32)
#if defined(KIVJTAG_EXPORTS)
#define KIVJTAG_API __declspec(dllexport)
#else
#define KIVJTAG_API __declspec(dllimport)
#endif
#else
#define KIVJTAG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KivJtag_session KivJtag_session;

// Creates a session. The three arguments select options and must be 0 (any
// other value gives -2). Stores the handle in *session and returns 0; -1 when
// `session` is null. Sessions live until KivJtag_session_release or unloading.
KIVJTAG_API int KivJtag_session_create(int flags, int options, int reserved, KivJtag_session** session);

// Stores in *count the number of targets the session offers: one per cable
// plug-in registered when the session was created. 0 on success, -1 for a null
// argument.
KIVJTAG_API int KivJtag_session_getTargetCount(KivJtag_session* session, int* count);

// Releases a session early. Null is ignored.
KIVJTAG_API void KivJtag_session_release(KivJtag_session* session);

// Registers a cable plug-in by name; 0 on success, -1 for a null or empty name.
KIVJTAG_API int KivJtag_registerPlugin(const char* name);
// Forgets every registered plug-in.
KIVJTAG_API void KivJtag_clearPlugins(void);
// The number of sessions created and not yet released.
KIVJTAG_API int KivJtag_sessionCount(void);

#ifdef __cplusplus
}
#endif
