#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Vector3.h"

namespace Splines {

// Reusable position arrays for whoever needs a list of spline samples of its own (a line being
// drawn, candidate points being shuffled): rent one, fill it, give it back, and steady-state
// redraws allocate nothing.
//
// - Rent gives an array of exactly `size` elements (their values are unspecified) and reuses the
//   capacity of an array given back earlier when one is large enough.
// - The pool keeps at most MaxPooled arrays; extra arrays given back are freed.
// - Main thread only, like the splines that use it.
class SplineArrayPool {
public:
    static constexpr std::size_t MaxPooled = 32;

    static std::vector<Vector3> Rent(std::size_t size);
    static void Return(std::vector<Vector3>&& array);
    // Arrays waiting to be rented.
    static std::size_t PooledCount();
    static void Clear();
};

}  // namespace Splines
