/*
 * Keeps the last time of each command per object, so a caller can check whether a period has
 * passed and then record the new time itself.
 */
#include "multiplayer/sync/SpecialTimers.h"

#include <chrono>

namespace Orvex::MP {

SpecialTimers::SpecialTimers(Clock clock) : clock(std::move(clock)) {
    if (!this->clock) {
        this->clock = [] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

bool SpecialTimers::CheckSpecialTimer(std::int32_t k, std::string_view command, std::int64_t periodMs) const {
    const auto object = timers.find(k);
    if (object == timers.end()) return true;
    const auto last = object->second.find(command);
    if (last == object->second.end()) return true;
    // The comparison is strict: with a period of 100 and a last time of 1000, 1100 is too early
    // and 1101 passes.
    return GetTimeMs() - last->second > periodMs;
}

void SpecialTimers::SetSpecialTimer(std::int32_t k, std::string_view command) {
    Times& times = timers[k];
    const std::int64_t now = GetTimeMs();
    if (const auto found = times.find(command); found != times.end()) {
        found->second = now;
        return;
    }
    // The key string is built only for a command's first time.
    times.emplace(std::string(command), now);
}

}  // namespace Orvex::MP
