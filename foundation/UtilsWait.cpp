/*
 * Turns the stored wait descriptions into the engine's own awaiters when a routine suspends.
 * WaitRefAwaiter handles the empty pointer and otherwise forwards to WaitObject, which picks the
 * awaiter by kind.
 */
#include "foundation/UtilsWait.h"

#include "engine/scene/Coroutine.h"

namespace Orvex {

std::shared_ptr<const WaitObject> WaitObject::EndOfFrame() {
    return std::make_shared<const WaitObject>(Kind::EndOfFrame, 0.0f);
}

std::shared_ptr<const WaitObject> WaitObject::FixedUpdate() {
    return std::make_shared<const WaitObject>(Kind::FixedUpdate, 0.0f);
}

std::shared_ptr<const WaitObject> WaitObject::Seconds(float seconds) {
    return std::make_shared<const WaitObject>(Kind::Seconds, seconds);
}

// The engine awaiter is a temporary and the wait object itself is not changed, which is what lets
// several routines await the same one.
void WaitObject::await_suspend(Coroutine::Handle awaiting) const {
    switch (waitKind) {
        case Kind::EndOfFrame:
            WaitForEndOfFrame{}.await_suspend(awaiting);
            return;
        case Kind::FixedUpdate:
            WaitForFixedUpdate{}.await_suspend(awaiting);
            return;
        case Kind::Seconds:
            WaitForSeconds(waitSeconds).await_suspend(awaiting);
            return;
    }
}

void WaitRefAwaiter::await_suspend(Coroutine::Handle awaiting) const {
    if (wait == nullptr) {
        NextFrame{}.await_suspend(awaiting);
        return;
    }
    wait->await_suspend(awaiting);
}

}  // namespace Orvex
