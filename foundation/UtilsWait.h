#pragma once
#include <memory>

#include "engine/scene/Coroutine.h"

namespace Orvex {

// One immutable wait a routine can yield: the end of the current frame, N seconds of game time
// or the next physics step. Shared freely: any number of routines may await the same object.
class WaitObject {
public:
    enum class Kind { EndOfFrame, Seconds, FixedUpdate };

    static std::shared_ptr<const WaitObject> EndOfFrame();
    static std::shared_ptr<const WaitObject> FixedUpdate();
    static std::shared_ptr<const WaitObject> Seconds(float seconds);

    Kind kind() const { return waitKind; }
    float seconds() const { return waitSeconds; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting) const;
    void await_resume() const noexcept {}

    WaitObject(Kind kind, float seconds) : waitKind(kind), waitSeconds(seconds) {}

private:
    Kind waitKind;
    float waitSeconds;
};

// A wait object, or none: an empty pointer waits for the next frame.
using WaitRef = std::shared_ptr<const WaitObject>;

// Awaiting a WaitRef: `co_await WaitFor(wait)` (or `co_await wait`).
struct WaitRefAwaiter {
    const WaitObject* wait = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting) const;
    void await_resume() const noexcept {}
};
inline WaitRefAwaiter WaitFor(const WaitRef& wait) {
    return {wait.get()};
}
inline WaitRefAwaiter operator co_await(const WaitRef& wait) {
    return {wait.get()};
}

}  // namespace Orvex
