#pragma once

// Decides what the shared library exports: it is built with hidden visibility,
// and only declarations marked RYKDBG_API are visible to its callers.
#if defined(RYKDBG_STATIC)
#define RYKDBG_API
#elif defined(_WIN32)
#if defined(RYKDBG_EXPORTS)
#define RYKDBG_API __declspec(dllexport)
#else
#define RYKDBG_API __declspec(dllimport)
#endif
#else
#define RYKDBG_API __attribute__((visibility("default")))
#endif

// Keeps a declaration out of the exported interface, also inside an exported class.
#if defined(_WIN32)
#define RYKDBG_LOCAL
#else
#define RYKDBG_LOCAL __attribute__((visibility("hidden")))
#endif
