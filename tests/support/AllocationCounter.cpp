// Global allocation functions that count their calls and otherwise behave as
// the standard ones.

#include "AllocationCounter.h"

#include <Port/StringBase.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by the constructors of other global objects are
// counted correctly too.
std::atomic<std::size_t> allocations{0};

// Counts one call however often the loop has to try again. As the standard requires, a failed
// attempt calls the installed new-handler, which may free memory, and std::bad_alloc is thrown
// once there is no handler.
void* CountedAllocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        // malloc(0) may return null, which would look like a failure here, so an empty request
        // takes one byte.
        if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

// Compares the count before and after the library builds a text that needs the heap. Other threads
// must not allocate meanwhile, or their calls would be taken for the library's.
bool LibraryAllocationsCounted() {
    const std::size_t before = AllocationCount();
    // Made by the portability library: too long to sit inside the text itself.
    const Port::StringBase text("a text made by the library, longer than any it keeps inside itself");
    return text.GetLength() > 0 && AllocationCount() > before;
}

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
// Turns an exception from the allocation or from the new-handler into null, because this form must
// not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every block above comes from malloc, so each form of delete has to give it back with free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
