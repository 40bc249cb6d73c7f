/*
 * Reports errors by code and holds back repeats of a code within a time window. The window is
 * checked and moved under the lock; logging and posting the event follow after its release, so
 * they do not hold up other threads.
 */
#include "multiplayer/transport/SystemErrors.h"

#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/UtcClock.h"

namespace Orvex::MP {

SystemErrors::SystemErrors() : state(std::make_shared<State>()) {}

bool SystemErrors::SystemError(const std::string& code, const std::string& message) {
    {
        const std::lock_guard guard(state->lock);
        const std::int64_t now = UtcClock::GetTime64();
        const auto last = state->arrUiSystemError_LastTime.find(code);
        // A code reported at second 100 is dropped at 105 and goes out again at 106.
        if (last != state->arrUiSystemError_LastTime.end() && now - last->second < WindowSeconds) {
            return false;
        }
        state->arrUiSystemError_LastTime[code] = now;
    }
    Log::Error("MultiPlayer", "SystemError " + code + " => " + message);
    MainThreadQueue::RunOnMainThread(
        [weak = std::weak_ptr<State>(state)](const std::string& c, const std::string& m) {
            // A weak reference, so a raise that runs after the owner is gone does nothing.
            if (const auto alive = weak.lock()) alive->onUiSystemError(c, m);
        },
        code, message);
    return true;
}

void SystemErrors::ClearReportTimes() {
    const std::lock_guard guard(state->lock);
    state->arrUiSystemError_LastTime.clear();
}

}  // namespace Orvex::MP
