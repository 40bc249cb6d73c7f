#pragma once
#include <atomic>
#include <cstdint>

// Counts every allocation through the global operator new of this program (AllocationCounter.cpp).
namespace DrivingBench {
std::uint64_t Allocations();
}
