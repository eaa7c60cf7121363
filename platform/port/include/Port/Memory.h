#pragma once

#include <Port/Export.h>

#include <cstddef>

namespace Port {

// A writable block of `size` bytes (never null; throws std::bad_alloc on
// exhaustion); give it back with tol_free.
PORT_API void* tol_malloc(std::size_t size);
PORT_API void tol_free(void* block);

}  // namespace Port
