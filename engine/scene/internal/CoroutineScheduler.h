#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Coroutine.h"

// Runs routines: owns every started routine's frame and resumes routines in the frame loop's
// routine phases. Main thread only.
class CoroutineScheduler {
public:
    // Takes the routine, runs its first segment and returns its handle (empty if it already ended).
    static CoroutineHandle Start(Behaviour& owner, Coroutine routine);
    // Stops a routine; its remaining steps never run. A routine that is running right now (it
    // stopped itself) is destroyed as soon as it suspends.
    static void Stop(CoroutineHandle routine);
    static void StopAll(Behaviour& owner);
    // Stops the routines tied to the object (members of it run by another behaviour); called
    // while the object is destroyed.
    static void StopTiedTo(const Object& object);
    static bool IsRunning(CoroutineHandle routine);
    static Behaviour* OwnerOf(CoroutineHandle routine);

    // Frame-loop phases.
    static void RunFramePhase();       // next frame, seconds, real seconds, until/while
    static void RunFixedPhase();       // after each physics step
    static void RunEndOfFramePhase();  // after drawing
    // Destroys every routine (engine reset).
    static void Clear();
    static std::size_t ActiveCount();

    // The behaviour's running routine slots.
    static std::vector<std::uint32_t>& RoutinesOf(Behaviour& owner);

    // Called from the awaiters.
    static bool StartChild(Coroutine::Handle parent, Coroutine child);
    static void AwaitRoutine(Coroutine::Handle waiter, CoroutineHandle target);
};
