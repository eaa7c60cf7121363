#pragma once

// printf-style formatting without a heap block for the usual short texts.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <memory>

namespace Port {
namespace detail {

// Formats `format` with `args` and hands the NUL-terminated text and its
// length to `take`: a stack buffer serves texts of up to 255 characters, a
// heap block longer ones. A format that fails gives "".
template <typename Take>
void FormatInto(const char* format, std::va_list args, Take take) {
    if (format == nullptr) {
        take("", 0u);
        return;
    }
    std::va_list again;
    va_copy(again, args);
    char stack[256];
    const int needed = std::vsnprintf(stack, sizeof stack, format, args);
    if (needed < 0) {
        take("", 0u);
    } else if (static_cast<std::size_t>(needed) < sizeof stack) {
        take(static_cast<const char*>(stack), static_cast<unsigned>(needed));
    } else {
        const std::size_t size = static_cast<std::size_t>(needed) + 1;
        std::unique_ptr<char[]> heap(new char[size]);
        std::vsnprintf(heap.get(), size, format, again);
        take(static_cast<const char*>(heap.get()), static_cast<unsigned>(needed));
    }
    va_end(again);
}

}  // namespace detail
}  // namespace Port
