#pragma once

#include <cstdint>
#include <string>

// The design loader's calls to the file system, which differ between systems.

namespace RykHwDb {
namespace detail {

// Opens the design file `path` for reading without waiting: a FIFO or a device
// is opened, not waited for, and refused by its kind afterwards. The
// descriptor, or -1 with errno set.
int OpenDesignFile(const std::string& path);

// What the open file `fd` is: `kind` null for a regular file of `size` bytes,
// else what it is instead ("a directory", "a FIFO", ...). False with errno set
// when it cannot be told.
bool DescribeDesignFile(int fd, const char*& kind, std::uint64_t& size);

}  // namespace detail
}  // namespace RykHwDb
