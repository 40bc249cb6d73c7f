#pragma once
#include <cstdint>
#include <functional>

namespace Orvex::MP {

// The library's one UTC clock, for its bookkeeping times (error-report windows, connection times).
// Tests replace the source; everything else reads the system clock. Any thread.
class UtcClock {
public:
    using Source = std::function<std::int64_t()>;  // Unix time in milliseconds of UTC

    // Null restores the system clock. Set before other threads read the clock.
    static void SetSource(Source source);

    static std::int64_t NowMs();
    // Whole Unix seconds of UTC, the fraction cut off (also before 1970).
    static std::int64_t GetTime64();
    // The same as a signed 32-bit count, the unit of the library's bookkeeping times; it runs out on
    // 2038-01-19 03:14:07 UTC and stays at the largest value after that.
    static std::int32_t GetTime();
};

}  // namespace Orvex::MP
