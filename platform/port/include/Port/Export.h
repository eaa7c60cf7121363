#pragma once

// Symbol visibility of the portability library.
#if defined(PORT_STATIC)
#define PORT_API
#elif defined(_WIN32)
#if defined(PORT_EXPORTS)
#define PORT_API __declspec(dllexport)
#else
#define PORT_API __declspec(dllimport)
#endif
#else
#define PORT_API __attribute__((visibility("default")))
#endif
