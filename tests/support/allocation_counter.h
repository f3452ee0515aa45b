#pragma once
// Counts every global operator new of the program it is linked into (tests and benchmarks that
// check a path allocates nothing). Link the object library parkline_allocation_counter: it
// replaces the global operators new and delete.

#include <cstdint>

namespace Engine::Testing {
// Allocations so far (plain, array, nothrow and over-aligned forms).
std::uint64_t NewCount();
} // namespace Engine::Testing
