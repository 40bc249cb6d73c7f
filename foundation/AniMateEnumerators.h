#pragma once
#include <cstdint>

namespace Orvex {

class AniMate;

// The three tween drivers, as resumable step functions the host calls: RootEnumerator (one
// pass, LoopType None), LoopEnumerator and PingPongEnumerator. Each call runs one segment of
// the driver, from where it was suspended to its next wait (the delay, or the next frame).
// Segments keep running after a callback stopped the tween, as a routine would; they only stop
// touching the driver's own state once it is no longer the tween's current driver.
class AniMateEnumerators {
public:
    // Runs the segment that is due: the first one (inside Start), or the one after a wait that
    // has ended in this frame. Does nothing otherwise.
    static void Resume(AniMate& tween, int frame);
    // True when the driver's wait has ended in this frame.
    static bool Due(const AniMate& tween, int frame);

    static void RootEnumerator(AniMate& tween);
    static void LoopEnumerator(AniMate& tween);
    static void PingPongEnumerator(AniMate& tween);

private:
    static void WaitDelay(AniMate& tween, std::uint64_t ticket);
    static void WaitFrame(AniMate& tween, std::uint64_t ticket, bool backward);
    static void Advance(AniMate& tween, float direction);
};

}  // namespace Orvex
