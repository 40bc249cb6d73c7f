#pragma once
#include <cstdint>
#include <functional>

// The frame loop.
//
// One frame (Tick) runs, in this order:
//   1. the main-thread queue; pending scene loads (with their awake/enable steps);
//      the FrameStart hooks (e.g. asynchronous loads completing)
//   2. Start of behaviours enabled since the last frame
//   3. fixed steps, as many as the accumulated game time holds (0.02 s each by default; the frame
//      time is capped at Time::maximumDeltaTime, 1/3 s, before and after the time scale):
//      FixedUpdate, the PhysicsStep hooks (the physics step with its trigger and collision
//      callbacks), routines waiting for the fixed step
//   4. the InputBeginFrame hooks
//   5. Update; routines (next frame, seconds, until/while); LateUpdate
//   6. the Drawing hooks
//   7. routines waiting for the end of the frame; the EndOfFrame hooks
//   8. deferred destroys, then freeing of destroyed objects
// Hooks are how later layers plug in without touching this file; they survive Reset.
enum class EngineHook { FrameStart, PhysicsStep, InputBeginFrame, Drawing, EndOfFrame, Reset, Count };

class Engine {
public:
    using HookId = std::uint64_t;
    // Adds a hook; PhysicsStep hooks receive the fixed delta, the others 0. Returns an id for
    // RemoveHook. Hooks of one kind run in the order added; one that throws is logged.
    static HookId AddHook(EngineHook hook, std::function<void(float deltaSeconds)> call);
    static void RemoveHook(HookId id);

    // Runs one frame that took `unscaledDeltaSeconds` of real time (virtual clock: real time
    // advances by exactly that much). Negative or non-finite values count as 0.
    static void Tick(float unscaledDeltaSeconds);
    // Runs frames on the real clock at `targetFrameRate` (<= 0: as fast as possible) until
    // `stop()` returns true (tested before each frame) or Quit is called; then sends
    // OnApplicationQuit. Returns the number of frames run.
    // Each frame, a target set with SetTargetFrameRate (above 0) replaces the start rate, so the
    // game can change its pace while running.
    static std::int64_t Run(const std::function<bool()>& stop, int targetFrameRate = 60);
    // The frame rate Run paces by (-1, or any value <= 0: Run's start rate). Any thread.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Asks Run to stop after the current frame; OnApplicationQuit is sent once, at its end.
    static void Quit();
    static bool IsQuitting();
    // Sends OnApplicationPause(paused) to every active behaviour.
    static void SetApplicationPaused(bool paused);

    // A fresh engine for tests: every object destroyed (with its steps), routines, queued work,
    // scenes and pending loads dropped, the clock back to zero with default settings, then the
    // Reset hooks. Instance ids and handle generations are not reused.
    static void Reset();
};
