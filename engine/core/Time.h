#pragma once
#include <algorithm>

// The frame clock's state (see Time).
struct TimeState {
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    int frameCount = 0;
    bool inFixedTimeStep = false;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
};

// The frame clock, read by game code and advanced by the frame loop (Engine::Tick).
//
// Header-only on purpose: it depends on nothing, so routines in engine/scene read it without
// linking the frame loop.
// Game time follows `timeScale` (0 freezes it); unscaled and real time do not. Each frame's game
// delta is the real delta capped at `maximumDeltaTime`, times the scale, capped again at
// `maximumDeltaTime`: a frame never advances game time further, so it never runs more than
// maximumDeltaTime / fixedDeltaTime fixed steps, whatever the scale (a large scale speeds the game
// up only while frames are short enough). Inside a fixed step `deltaTime()` reads
// `fixedDeltaTime()` and `time()` reads `fixedTime()`.
class Time {
public:
    static float deltaTime() { return state.inFixedTimeStep ? state.fixedDeltaTime : float(state.deltaTime); }
    static float unscaledDeltaTime() { return float(state.unscaledDeltaTime); }
    static float time() { return state.inFixedTimeStep ? float(state.fixedTime) : float(state.time); }
    static double timeAsDouble() { return state.inFixedTimeStep ? state.fixedTime : state.time; }
    static float unscaledTime() { return float(state.unscaledTime); }
    static float realtimeSinceStartup() { return float(state.realtime); }
    static double realtimeSinceStartupAsDouble() { return state.realtime; }
    static int frameCount() { return state.frameCount; }
    static float fixedTime() { return float(state.fixedTime); }
    static bool inFixedTimeStep() { return state.inFixedTimeStep; }

    static float timeScale() { return state.timeScale; }
    // Negative and non-finite scales are refused (the scale stays as it was).
    static void SetTimeScale(float scale) {
        if (scale >= 0.0f && scale < 1e30f) state.timeScale = scale;
    }
    static float fixedDeltaTime() { return state.fixedDeltaTime; }
    // Clamped to [0.0001, maximumDeltaTime] so a frame can never need unbounded fixed steps.
    static void SetFixedDeltaTime(float seconds) {
        if (seconds > 0.0f) state.fixedDeltaTime = std::clamp(seconds, 0.0001f, state.maximumDeltaTime);
    }
    static float maximumDeltaTime() { return state.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds) {
        if (seconds > 0.0f) state.maximumDeltaTime = std::max(seconds, state.fixedDeltaTime);
    }

    // The clock's whole state; written by the frame loop only.
    using State = TimeState;
    static State& Mutable() { return state; }

private:
    static inline State state;
};
