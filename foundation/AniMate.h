#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Action.h"
#include "engine/scene/Ref.h"
#include "foundation/Utils.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class AniMateController;

// A time-driven progress value that runs from 0 to 1 over `duration` seconds after `delay`,
// once, in a loop or back and forth, and reports it to its callbacks every frame.
//
// - Always owned by a std::shared_ptr (Create, a factory of AniMates, or scene data): while it
//   runs, its driver on the host (AniMateController) holds it too, so a started tween whose
//   owner lets go still finishes.
// - Drivers advance with the scaled frame time: a time scale of 0 freezes every tween.
// - The driver's first step runs inside Start; later steps run once per frame on the host.
// - Callbacks run synchronously inside a driver step and may Start, Stop or Dispose the same
//   tween; after a Stop from a callback the current step still finishes.
// - When the host goes (scene unload, host disabled), its tweens are marked stopped without
//   callbacks, so they can be started again.
// Main thread only.
class AniMate : public std::enable_shared_from_this<AniMate> {
public:
    enum class LoopType { None = 0, Loop = 1, PingPong = 2 };

    std::string debugID;  // empty: none; when set, Stop logs "Stopping <id>"
    Utils::Easings ease = Utils::Easings::Linear;
    LoopType loopType = LoopType::None;  // read at Start to choose the driver
    float rawProgress = 0.0f;            // 0 whenever the tween is stopped
    float duration = 0.0f;               // seconds of one pass from 0 to 1
    float delay = 0.0f;                  // seconds between Start and the first progress step

    Action<float> OnProgressing;  // the raw progress, each step
    Action<> OnUpdate;            // every frame while past the delay (also while paused)
    Action<> OnStart;             // when the delay has elapsed
    Action<> OnComplete;          // when a pass ends for good (never for Loop)

    AniMate() = default;
    AniMate(const AniMate&) = delete;
    AniMate& operator=(const AniMate&) = delete;

    static std::shared_ptr<AniMate> Create() { return std::make_shared<AniMate>(); }

    bool IsPaused() const { return isPaused; }
    bool IsPlaying() const { return isPlaying; }
    // Utils::Easing(rawProgress, ease).
    float EasedProgress() const;

    // Fluent setters for chaining after a factory call; each returns this tween.
    std::shared_ptr<AniMate> SetEase(Utils::Easings newEase);
    std::shared_ptr<AniMate> SetDelay(float newDelay);
    std::shared_ptr<AniMate> SetDebugID(std::string id);
    std::shared_ptr<AniMate> SetLoop(LoopType newLoopType);
    // Replaces every OnStart handler with this one.
    std::shared_ptr<AniMate> SetOnStart(std::function<void()> onStart);

    // Starts the tween. A playing tween is left alone, unless restartIfPlaying, which stops it
    // first. Logs an error and changes nothing when the host cannot run it.
    void Start(bool restartIfPlaying = false);
    void Pause() { isPaused = true; }
    void Resume() { isPaused = false; }
    // Stops without any callback: IsPlaying false, rawProgress 0. Logs "Stopping <id>" on every
    // call when debugID is set.
    void Stop();
    // Stops and clears all four callbacks; the settings stay, so a factory can prepare it again.
    void Dispose();

    static void Reflect(TypeBuilder<AniMate>& type);

private:
    friend class AniMateEnumerators;
    friend class AniMateController;

    enum class Phase : std::uint8_t { Begin, Delay, Forward, Backward };

    void RaiseProgressing(float progress) { OnProgressing(progress); }
    void RaiseUpdate() { OnUpdate(); }
    void RaiseStart() { OnStart(); }
    void RaiseComplete() { OnComplete(); }

    Ref<AniMateController> host;
    std::uint64_t driverTicket = 0;  // the running driver; 0 when none
    LoopType driverKind = LoopType::None;
    Phase phase = Phase::Begin;
    int suspendedFrame = 0;  // frame of the driver's last suspension
    double delayEnd = 0.0;   // game time at which the delay wait ends
    bool isPaused = false;
    bool isPlaying = false;

    friend std::shared_ptr<AniMate> operator+(const std::shared_ptr<AniMate>& a,
                                              const std::shared_ptr<AniMate>& b);
};

// Adds to a.OnProgressing a handler passing each raw progress of a to whatever b.OnProgressing
// holds at that moment; a keeps b alive. Returns a.
std::shared_ptr<AniMate> operator+(const std::shared_ptr<AniMate>& a, const std::shared_ptr<AniMate>& b);
// Adds to a.OnProgressing a handler calling the action, ignoring the value. Returns a.
std::shared_ptr<AniMate> operator+(const std::shared_ptr<AniMate>& a, std::function<void()> action);

}  // namespace Orvex
