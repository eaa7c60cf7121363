/*
 * Wraps malloc and free so that each request, even for zero bytes, yields a block or throws
 * std::bad_alloc.
 */
#include <Port/Memory.h>

#include <cstdlib>
#include <new>

namespace Port {

void* tol_malloc(std::size_t size) {
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void tol_free(void* block) { std::free(block); }

}  // namespace Port
