#pragma once

#include <cstddef>

// The number of calls of the global operator new (every form) in this program
// so far. Linking AllocationCounter.cpp into a program replaces the global
// allocation functions with counting ones.
std::size_t AllocationCount();

// True when the allocations of the libraries the program loads are counted
// too. Windows links each DLL to the allocation functions of the runtime it
// imports, so a program's own do not see them there.
bool LibraryAllocationsCounted();

// Counts the allocations made while it lives.
class AllocationsDuring {
public:
    AllocationsDuring() : start_(AllocationCount()) {}
    std::size_t Count() const { return AllocationCount() - start_; }

private:
    std::size_t start_;
};
