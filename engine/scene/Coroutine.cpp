/*
 * Connects C++ coroutines to the frame loop's scheduler. Each awaiter stores a description of its
 * wait in the suspended routine's promise: the kind, the current frame, and a deadline or
 * predicate where needed. Nothing is resumed here; handles and child routines are passed to the
 * scheduler.
 */
#include "engine/scene/Coroutine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/internal/CoroutineScheduler.h"

namespace {
int Frame() {
    return Time::Mutable().frameCount;
}
}  // namespace

CoroutineHandle::operator bool() const {
    return CoroutineScheduler::IsRunning(*this);
}

void CoroutineHandle::Stop() const {
    CoroutineScheduler::Stop(*this);
}

void Coroutine::promise_type::unhandled_exception() {
    try {
        // Rethrown just to learn its type. Both handlers swallow it, so the routine goes on to its
        // final suspend point and the exception does not reach whoever resumed it.
        throw;
    } catch (const std::exception& e) {
        Log::Error("Coroutine", std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Coroutine", "routine ended by an unknown exception");
    }
}

std::suspend_always Coroutine::promise_type::yield_value(std::nullptr_t) {
    wait = RoutineWait{WaitKind::NextFrame, Frame(), 0.0, {}, {}};
    return {};
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first, or it would leak when the handle is
        // overwritten.
        if (handle) handle.destroy();
        // Emptying the source leaves one owner per frame, so the source's destructor does not
        // destroy it again.
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle) handle.destroy();
}

// Awaiting a routine moves its frame into the scheduler, leaving this object empty. By the
// language rule, a true result keeps the awaiting routine suspended and false resumes it at once.
bool Coroutine::await_suspend(Handle awaiting) {
    return CoroutineScheduler::StartChild(awaiting, std::move(*this));
}

void CoroutineWaits::Suspend(Coroutine::Handle awaiting, RoutineWait wait) {
    awaiting.promise().wait = std::move(wait);
}

void NextFrame::await_suspend(Coroutine::Handle h) const {
    CoroutineWaits::Suspend(h, {WaitKind::NextFrame, Frame(), 0.0, {}, {}});
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    // The deadline is in game time, so the time scale stretches it: at time 10, waiting 2 s ends
    // at 12, which takes 4 real seconds at scale 0.5.
    CoroutineWaits::Suspend(h, {WaitKind::Seconds, Frame(), Time::Mutable().time + double(seconds), {}, {}});
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    // Measured on the realtime clock, which Tick advances by the uncapped, unscaled delta, so slow
    // motion does not lengthen the wait.
    CoroutineWaits::Suspend(
        h, {WaitKind::SecondsRealtime, Frame(), Time::Mutable().realtime + double(seconds), {}, {}});
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const {
    CoroutineWaits::Suspend(h, {WaitKind::EndOfFrame, Frame(), 0.0, {}, {}});
}

void WaitForFixedUpdate::await_suspend(Coroutine::Handle h) const {
    CoroutineWaits::Suspend(h, {WaitKind::FixedUpdate, Frame(), 0.0, {}, {}});
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    CoroutineWaits::Suspend(h, {WaitKind::Until, Frame(), 0.0, predicate, {}});
}

void WaitWhile::await_suspend(Coroutine::Handle h) const {
    CoroutineWaits::Suspend(h, {WaitKind::While, Frame(), 0.0, predicate, {}});
}

void CoroutineHandleAwaiter::await_suspend(Coroutine::Handle h) const {
    CoroutineScheduler::AwaitRoutine(h, target);
}
