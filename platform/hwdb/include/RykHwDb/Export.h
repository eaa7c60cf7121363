/*
 * Marks declarations for export or import; with RYKHWDB_STATIC the macro expands to nothing.
 */
#pragma once

#if defined(RYKHWDB_STATIC)
#define RYKHWDB_API
#elif defined(_WIN32)
#if defined(RYKHWDB_EXPORTS)
#define RYKHWDB_API __declspec(dllexport)
#else
#define RYKHWDB_API __declspec(dllimport)
#endif
#else
#define RYKHWDB_API __attribute__((visibility("default")))
#endif
