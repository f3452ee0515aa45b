#pragma once
// Counts global operator new calls in this test binary (operator new is replaced in
// allocation_counter.cpp), for the checks that a call allocates nothing.

#include <cstdint>

namespace Engine::Testing {
std::uint64_t NewCount();
} // namespace Engine::Testing
