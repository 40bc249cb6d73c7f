/*
 * Serves the current UTC time from a replaceable source, or from the system clock when none is
 * set. GetTime narrows GetTime64, which divides NowMs, so one replacement source steers all three.
 */
#include "multiplayer/transport/UtcClock.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>

namespace Orvex::MP {

namespace {
std::mutex sourceLock;
std::shared_ptr<const UtcClock::Source> source;

// Rounded to the nearest millisecond (+0.5, then truncated), as the session's peers count them.
std::int64_t SystemNowMs() {
    using namespace std::chrono;
    const std::int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::int64_t>(static_cast<double>(us) / 1000.0 + 0.5);
}
}  // namespace

void UtcClock::SetSource(Source replacement) {
    const std::lock_guard guard(sourceLock);
    source = replacement ? std::make_shared<const Source>(std::move(replacement)) : nullptr;
}

std::int64_t UtcClock::NowMs() {
    std::shared_ptr<const Source> current;
    {
        // Only the pointer is copied under the lock; the source runs outside it, and the copy
        // keeps it alive if SetSource replaces it meanwhile.
        const std::lock_guard guard(sourceLock);
        current = source;
    }
    return current ? (*current)() : SystemNowMs();
}

std::int64_t UtcClock::GetTime64() {
    const std::int64_t ms = NowMs();
    // Rounds down on both sides of zero: 1999 gives 1, -1 gives -1 and -1500 gives -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int32_t UtcClock::GetTime() {
    const std::int64_t seconds = GetTime64();
    if (seconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (seconds < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);
}

}  // namespace Orvex::MP
