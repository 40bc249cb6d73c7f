/*
 * Drives the game frame by frame: Tick advances the clock and then runs the phases in a fixed
 * order, while Run calls Tick repeatedly against the steady clock and sleeps between frames. Other
 * layers join in through hooks, kept as one Action per kind in a shared state that also holds the
 * quit flags. Quit just raises a flag; whichever of Tick or Run notices it first sends the quit
 * message, and a second flag keeps it from being sent twice. Apart from the atomic frame rate,
 * this state has no locking.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/Action.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/internal/CoroutineScheduler.h"
#include "engine/scene/internal/SceneInternals.h"

namespace {
// Maps a public hook id back to its list and the id inside it, since each Action hands out ids of
// its own.
struct HookPlace {
    EngineHook hook;
    Action<float>::Id id;
};

struct State {
    std::array<Action<float>, std::size_t(EngineHook::Count)> hooks;
    std::unordered_map<Engine::HookId, HookPlace> places;
    Engine::HookId lastId = 0;
    bool quitRequested = false;
    bool quitSent = false;
};
// A function-local static is built on first use, so a hook can be added from another file's static
// initialiser, whatever the initialisation order.
State& S() {
    static State state;
    return state;
}

void RunHooks(EngineHook hook, float delta) {
    S().hooks[std::size_t(hook)](delta);
}

// Fixed steps may fall short of the frame time by rounding; this much is forgiven.
constexpr double FixedStepTolerance = 1e-6;

// Lets fixed time catch up with game time in whole steps; the remainder waits for later frames.
// With a step of 0.02, fixedTime 0 and time 0.05, steps run to 0.02 and 0.04, and 0.01 is left
// over. The step is read once, so a change to fixedDeltaTime made during a step applies from the
// next call.
void RunFixedSteps(Time::State& clock) {
    const double step = clock.fixedDeltaTime;
    while (clock.fixedTime + step <= clock.time + FixedStepTolerance) {
        clock.fixedTime += step;
        // Raised around the whole step, so behaviours, physics hooks and fixed-phase routines all
        // see themselves as inside it.
        clock.inFixedTimeStep = true;
        SceneInternals::RunFixedStep();
        RunHooks(EngineHook::PhysicsStep, float(step));
        CoroutineScheduler::RunFixedPhase();
        clock.inFixedTimeStep = false;
    }
}
}  // namespace

Engine::HookId Engine::AddHook(EngineHook hook, std::function<void(float)> call) {
    // 0 is the "no hook" id. Count is refused because it would index one past the end of the hooks
    // array.
    if (!call || hook == EngineHook::Count) return 0;
    State& s = S();
    // A hook that throws is logged and the frame goes on.
    const auto id = s.hooks[std::size_t(hook)] += [call = std::move(call)](float delta) {
        try {
            call(delta);
        } catch (const std::exception& e) {
            Log::Error("Engine", std::string("a frame hook threw: ") + e.what());
        } catch (...) {
            Log::Error("Engine", "a frame hook threw");
        }
    };
    // Incremented before use, so the first id is 1 and cannot be confused with the 0 returned for
    // a refused hook.
    s.places[++s.lastId] = {hook, id};
    return s.lastId;
}

// An unknown or already removed id is ignored, so removing twice does no harm.
void Engine::RemoveHook(HookId id) {
    State& s = S();
    const auto it = s.places.find(id);
    if (it == s.places.end()) return;
    s.hooks[std::size_t(it->second.hook)] -= it->second.id;
    s.places.erase(it);
}

void Engine::Tick(float unscaledDeltaSeconds) {
    // One NaN or infinity would stay in the accumulated clocks for good, so such a delta counts as
    // 0, as does a negative one.
    const double dt = std::isfinite(unscaledDeltaSeconds) ? std::max(0.0f, unscaledDeltaSeconds) : 0.0;
    Time::State& clock = Time::Mutable();
    clock.frameCount += 1;
    clock.unscaledDeltaTime = dt;
    clock.unscaledTime += dt;
    clock.realtime += dt;
    // Capped before and after the scale: a slow frame counts as at most maximumDeltaTime of real
    // time, and no scale makes one frame advance game time (and so run fixed steps) further.
    const double cap = clock.maximumDeltaTime;
    // With a cap of 1/3, a 2 s frame at scale 0.5 advances game time by 1/6 s, and a 0.1 s frame
    // at scale 4 by 1/3 s instead of 0.4. The unscaled clocks above still receive the full delta.
    clock.deltaTime = std::min(std::min(dt, cap) * clock.timeScale, cap);
    clock.time += clock.deltaTime;

    MainThread::Drain();
    SceneManager::RunPendingLoads();
    RunHooks(EngineHook::FrameStart, 0.0f);
    SceneInternals::RunStartPhase();
    RunFixedSteps(clock);
    RunHooks(EngineHook::InputBeginFrame, 0.0f);
    SceneInternals::RunUpdate();
    CoroutineScheduler::RunFramePhase();
    SceneInternals::RunLateUpdate();
    RunHooks(EngineHook::Drawing, 0.0f);
    CoroutineScheduler::RunEndOfFramePhase();
    RunHooks(EngineHook::EndOfFrame, 0.0f);
    SceneInternals::RunDeferredDestroys();
    SceneInternals::ReleaseDestroyed();

    State& s = S();
    if (s.quitRequested && !s.quitSent) {
        // Set before sending, so a quit handler that leads back here cannot cause a second send.
        s.quitSent = true;
        SceneInternals::SendApplicationQuit();
    }
}

namespace {
// Atomic because the rate may be read and set from any thread, unlike the rest of the engine
// state.
std::atomic<int> pacedFrameRate{-1};
}  // namespace

int Engine::TargetFrameRate() {
    return pacedFrameRate.load();
}
void Engine::SetTargetFrameRate(int framesPerSecond) {
    pacedFrameRate.store(framesPerSecond);
}

std::int64_t Engine::Run(const std::function<bool()>& stop, int targetFrameRate) {
    using Clock = std::chrono::steady_clock;
    const auto periodOf = [](int rate) {
        return rate > 0 ? std::chrono::duration<double>(1.0 / rate) : std::chrono::duration<double>(0.0);
    };
    const auto startPeriod = periodOf(targetFrameRate);
    std::int64_t frames = 0;
    auto last = Clock::now();
    auto next = last;
    while (!S().quitRequested && !(stop && stop())) {
        const auto now = Clock::now();
        Tick(float(std::chrono::duration<double>(now - last).count()));
        last = now;
        ++frames;
        // Read every frame: a frame-rate setting applied while running takes effect at once.
        const int paced = TargetFrameRate();
        const auto period = paced > 0 ? periodOf(paced) : startPeriod;
        // The deadline moves on from the previous deadline, not from now, so small oversleeps do
        // not add up. At 50 frames a second the period is 20 ms: a 5 ms frame sleeps about 15. A
        // zero period never puts the deadline ahead, so there is no sleep.
        next += std::chrono::duration_cast<Clock::duration>(period);
        const auto after = Clock::now();
        if (next > after) {
            std::this_thread::sleep_until(next);
        } else {
            next = after;  // fell behind: do not try to catch up with a burst of frames
        }
    }
    State& s = S();
    // Reached with the message unsent when `stop` ended the loop, or when Quit was called before
    // the first frame; after a Quit during a frame, Tick has already sent it.
    if (!s.quitSent) {
        s.quitSent = true;
        SceneInternals::SendApplicationQuit();
    }
    return frames;
}

void Engine::Quit() {
    S().quitRequested = true;
}
bool Engine::IsQuitting() {
    return S().quitRequested;
}

void Engine::SetApplicationPaused(bool paused) {
    SceneInternals::SendApplicationPause(paused);
}

// Objects go first, so work their destroy steps post to the main-thread queue is dropped by the
// Clear that follows. Hooks and lastId are kept, so an old hook id cannot come to mean a new hook.
// The Reset hooks run last and see the cleared engine.
void Engine::Reset() {
    SceneInternals::DestroyEverything();
    SceneManager::Reset();
    MainThread::Clear();
    Time::Mutable() = Time::State{};
    State& s = S();
    s.quitRequested = false;
    s.quitSent = false;
    RunHooks(EngineHook::Reset, 0.0f);
}
