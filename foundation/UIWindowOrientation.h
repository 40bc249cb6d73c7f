#pragma once
#include <cstdint>

namespace Orvex {

// The screen orientation a window view belongs to; the stored orientation setting uses the same
// numbers.
enum class UIWindowOrientation : std::int32_t { Undefined = 0, Portrait = 1, Landscape = 2 };

}  // namespace Orvex
