#pragma once
#include "engine/scene/Coroutine.h"

#include <array>

namespace Orvex::MP {

class MultiPlayer;

// The four synchronisation timers of a session, frame-driven routines of the component: the network
// timer (waits only), the routine timer (flushes both transports once a second while ready), the
// scene-scan timer and the per-tick timer (the synchronisation's scene pass and step, each followed
// by the component's current wait, read anew every cycle). Main thread.
class SyncTimers {
public:
    enum Kind { Network = 0, Routine = 1, SceneScan = 2, PerTick = 3 };

    // The reconfiguration: with the session's timers started, starts the network and routine
    // timers where they do not run and applies both periods anew (0 stops that timer); otherwise
    // stops the scene-scan and per-tick timers.
    void Reconfigure(MultiPlayer& mp);
    // Stops and forgets all four (the end of a session).
    void StopAll();
    bool Running(Kind kind) const { return static_cast<bool>(handles[kind]); }

private:
    static Coroutine NetworkTimer(MultiPlayer& mp);
    static Coroutine RoutineTimer(MultiPlayer& mp);
    static Coroutine SceneTimer(MultiPlayer& mp);
    static Coroutine UpdateTimer(MultiPlayer& mp);
    void Stop(Kind kind);

    std::array<CoroutineHandle, 4> handles;
};

}  // namespace Orvex::MP
