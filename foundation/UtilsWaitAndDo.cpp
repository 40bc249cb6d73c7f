/*
 * Runs an action after a wait, once or repeatedly, as a coroutine. Both WaitAndDo forms share one
 * loop: the plain form wraps its action and awaits the stoppable form. GetWaitType chooses the
 * wait once per routine, from shared objects that are created on first use and then kept.
 */
#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/Utils.h"

namespace Orvex {

namespace {

// Keyed by the float's bits so that every exact value (NaN included) finds its own entry once;
// both zeros share one.
std::uint32_t WaitKey(float seconds) {
    return std::bit_cast<std::uint32_t>(seconds == 0.0f ? 0.0f : seconds);
}

}  // namespace

const WaitRef& Utils::waitFrameEnd() {
    static const WaitRef wait = WaitObject::EndOfFrame();
    return wait;
}

const WaitRef& Utils::waitFixedUpdate() {
    static const WaitRef wait = WaitObject::FixedUpdate();
    return wait;
}

const WaitRef& Utils::GetWaitFromPool(float waitSeconds) {
    static auto& waitTimePool = *new std::unordered_map<std::uint32_t, WaitRef>();
    // One lookup both finds and inserts. A new entry holds an empty pointer, which would mean a
    // next-frame wait, so it is filled before being returned.
    auto [entry, added] = waitTimePool.try_emplace(WaitKey(waitSeconds));
    if (added) entry->second = WaitObject::Seconds(waitSeconds);
    return entry->second;
}

WaitRef Utils::GetWaitType(bool waitEndOfFrame, float waitSeconds) {
    if (waitEndOfFrame) return waitFrameEnd();
    if (waitSeconds < 0.0f) return nullptr;
    return GetWaitFromPool(waitSeconds);
}

Coroutine Utils::WaitAndDo(StoppableAction action, bool waitEndOfFrame, float waitSeconds, bool repeating,
                           float repeatUntilSeconds, bool waitAfterAction) {
    // This local copy lives in the coroutine frame and keeps the wait object alive, while the
    // awaiter made from it holds only a raw pointer.
    const WaitRef wait = GetWaitType(waitEndOfFrame, waitSeconds);
    if (!repeating) {
        // A single run has nothing to cancel, but the action still expects a callable argument.
        static const StopAction noStop = [] {};
        if (waitAfterAction) {
            if (action) action(noStop);
            co_await wait;
        } else {
            co_await wait;
            if (action) action(noStop);
        }
        co_return;
    }
    // The flag outlives the routine: an action may keep its stop action and call it later.
    const auto cancelled = std::make_shared<bool>(false);
    const StopAction stop = [cancelled] { *cancelled = true; };
    // The count starts with the pass about to run: with 1 second and a limit of 3, passes run at
    // 1, 2 and 3, and 4 ends the loop. It adds nominal seconds, so with waitSeconds 0 it never
    // passes a positive limit.
    float counter = waitSeconds;
    // The stop flag is read only here, between passes, so a pass that has begun finishes its wait
    // and action.
    while (!*cancelled && !(repeatUntilSeconds != 0.0f && counter > repeatUntilSeconds)) {
        if (waitAfterAction) {
            if (action) action(stop);
            co_await wait;
        } else {
            co_await wait;
            if (action) action(stop);
        }
        counter += waitSeconds;
    }
}

Coroutine Utils::WaitAndDo(PlainAction action, bool waitEndOfFrame, float waitSeconds, bool repeating,
                           float repeatUntilSeconds, bool waitAfterAction) {
    StoppableAction wrapped;
    // A missing action leaves the wrapper empty, so the shared loop skips it; wrapping it anyway
    // would throw when called.
    if (action) wrapped = [action = std::move(action)](const StopAction&) { action(); };
    co_await WaitAndDo(std::move(wrapped), waitEndOfFrame, waitSeconds, repeating, repeatUntilSeconds,
                       waitAfterAction);
}

}  // namespace Orvex
