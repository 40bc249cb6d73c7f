/*
 * Gives the system clock's UTC time in whole milliseconds and sleeps on request, through one
 * shared instance.
 */
#include "multiplayer/transport/CodecClock.h"

#include <chrono>
#include <thread>

namespace Orvex::MP {

std::int64_t SystemCodecClock::NowMs() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    // Adding 500 before the division rounds to the nearest: 1,499 microseconds give 1, 1,500 give
    // 2.
    return (micros + 500) / 1000;
}

void SystemCodecClock::SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::shared_ptr<CodecClock> SystemCodecClock::Shared() {
    static const std::shared_ptr<CodecClock> clock = std::make_shared<SystemCodecClock>();
    return clock;
}

}  // namespace Orvex::MP
