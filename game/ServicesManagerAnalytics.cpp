/*
 * Brings up analytics through an asynchronous check, lets events through only when it succeeded
 * and consent is given, and counts minutes played. The check's callback fills a shared state,
 * which LogAnalyticsEvent and the play-time loop read through analyticsReady. The loop stores each
 * minute first and reports it afterwards, so a dropped event loses no play time.
 */
#include <atomic>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/services/DependencyStatus.h"
#include "foundation/EncryptedPrefs.h"
#include "game/ServicesManager.h"

namespace Orvex {

namespace {
constexpr const char* AnalyticsTag = "ServicesManager";
constexpr const char* PlayTimeKey = "Play Time";
constexpr float PlayTimeMinuteSeconds = 60.0f;
}  // namespace

// Shared with the analytics worker: the application handle is written first, then published by
// the flag, so a reader that sees the flag set sees the handle.
struct ServicesManager::AnalyticsState {
    std::atomic<bool> ready{false};
    std::mutex appLock;
    Analytics::App app;
};

bool ServicesManager::analyticsReady() const {
    return analytics && analytics->ready.load(std::memory_order_acquire);
}

Analytics::App ServicesManager::analyticsApp() const {
    if (!analyticsReady()) return {};
    // The flag covers the first write only; the lock covers a later check that assigns the handle
    // again while it is copied here.
    std::lock_guard lock(analytics->appLock);
    return analytics->app;
}

void ServicesManager::InitializeAnalytics() {
    // A repeated check reuses the state, so a handle published earlier stays readable even if the
    // new check fails.
    if (!analytics) analytics = std::make_shared<AnalyticsState>();
    ++_analyticsChecks;
    // The callback holds its own share of the state and never touches the component, so it can
    // finish after the component is gone.
    Analytics::CheckAndFixDependenciesAsync([state = analytics](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            Log::Error(AnalyticsTag, "Could not resolve all analytics dependencies: {0}",
                       DependencyStatusName(status));
            return;
        }
        {
            std::lock_guard lock(state->appLock);
            state->app = Analytics::DefaultInstance();
        }
        state->ready.store(true, std::memory_order_release);
    });
}

void ServicesManager::LogAnalyticsEvent(std::string_view eventName, std::string_view logText,
                                        const std::vector<AnalyticsParameter>& parameters) {
    (void)logText;  // a summary for the caller's own log; never sent
    const Ref<ServicesManager> self = Instance();
    if (!self || !self->analyticsReady()) {
        Log::Warning(AnalyticsTag,
                     "the analytics service has not finished checking its dependencies; "
                     "event {0} dropped",
                     eventName);
        return;
    }
    if (!ConsentGiven()) {
        // One notice per instance, whereas events dropped for readiness warn each time.
        if (!self->consentDropLogged) {
            self->consentDropLogged = true;
            Log::Info(AnalyticsTag, "no consent to analytics: events of this scene are not recorded");
        }
        return;
    }
    Analytics::LogEvent(eventName, parameters);
}

bool ServicesManager::PlayTimeTestsPass() const {
    return analyticsReady() && inGame && Physics::simulationMode() != Physics::SimulationMode::Script &&
           Time::timeScale() != 0.0f;
}

Coroutine ServicesManager::PlayTimeLoop() {
    for (;;) {
        while (!PlayTimeTestsPass()) co_await NextFrame{};
        if (playTime == -1) playTime = EncryptedPrefs::GetInt(PlayTimeKey, 0);
        // The tests run before this wait only, so a minute once begun is counted. With 12 stored,
        // the first one writes and reports 13; with nothing stored, 1.
        co_await WaitForSeconds(PlayTimeMinuteSeconds);
        ++playTime;
        EncryptedPrefs::SetInt(PlayTimeKey, playTime);
        if (analyticsReady())
            LogAnalyticsEvent("playtime", "Time: " + std::to_string(playTime),
                              {AnalyticsParameter("time", playTime)});
        co_await NextFrame{};
    }
}

}  // namespace Orvex
