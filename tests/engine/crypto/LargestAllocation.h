#pragma once
#include <cstddef>

// Watches the global allocator: the largest single request made while a watch is open, so a test
// can see what a decoder reserves up front. The replaced operator new lives in LargestAllocation.cpp.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t Bytes() const;
};
