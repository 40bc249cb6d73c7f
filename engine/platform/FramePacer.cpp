#include "engine/platform/FramePacer.h"

FramePacer::Clock::duration FramePacer::Wait(Clock::time_point now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        rate = 0;
        return Clock::duration::zero();
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    // A new rate, or the first frame: this frame's slot is now.
    if (framesPerSecond != rate || next == Clock::time_point{}) {
        rate = framesPerSecond;
        next = now;
    }
    next += period;
    if (next <= now) {
        next = now;
        return Clock::duration::zero();
    }
    return next - now;
}
