#pragma once
#include <chrono>

// Spaces frames at a target rate: each frame's slot follows the last one's by 1/rate; a frame
// that ran past its slot starts the count again instead of catching up with a burst.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // How long to wait at `now` before the next frame at `framesPerSecond` (<= 0: no wait).
    Clock::duration Wait(Clock::time_point now, int framesPerSecond);

private:
    Clock::time_point next{};
    int rate = 0;
};
