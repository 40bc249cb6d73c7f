/*
 * Runs the component's recurring work, on two tracks. Coroutines started by StartWatches follow
 * the network: ConnectivityWatch notices a change and asks for a certificate check,
 * CertificateChecked stores the answer, and internetStatus and sslStatus together then let the
 * status and latency repeaters through. Update is the frame track: it steps the session every
 * frame and, at the slower UPDATE_SPEED pace, drains the main thread queue, starts the sync timers
 * once the player is ready and reports statistics.
 */
#include "multiplayer/transport/MultiPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Reachability.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/SyncTimers.h"
#include "multiplayer/transport/UtcClock.h"

namespace Orvex::MP {

namespace {
constexpr const char* NoInternetText = "Please connect to the internet";
constexpr const char* SslFailedText = "SSL certificate not verified";
}  // namespace

Ref<MultiPlayer> MultiPlayer::Instance() {
    // Kept between calls and searched for again only once the reference tests false. The enabled
    // check belongs to the search, so a component disabled later is still returned. A failed
    // search stores nothing, and the next call looks again.
    static Ref<MultiPlayer> stored;
    if (stored) return stored;
    for (const Ref<MultiPlayer>& candidate : FindObjectsOfType<MultiPlayer>(false)) {
        if (candidate && candidate->isActiveAndEnabled()) return stored = candidate;
    }
    return {};
}

// Start steps 1 to 3: the services address, the location routine, the watch and the two repeaters.
void MultiPlayer::StartWatches() {
    Debug::Log("MultiPlayer serverMainUrl: " + serverMainUrl());
    if (_startupLocationCheck && _services) _services->LocationRoutine();
    // The watch has no first delay, while the two repeaters below wait a full period. Their first
    // checks normally come from CertificateChecked instead.
    StartCoroutine(Repeat(*this, 0.0f, ConnectivityWatchSeconds, &MultiPlayer::ConnectivityWatch));
    StartCoroutine(Repeat(*this, StatusRepeatSeconds, StatusRepeatSeconds, &MultiPlayer::StatusRepeat));
    StartCoroutine(Repeat(*this, LatencyRepeatSeconds, LatencyRepeatSeconds, &MultiPlayer::LatencyRepeat));
}

// The loop has no exit and ends only with its coroutine. The component is held by plain reference,
// so it must outlive the coroutine.
Coroutine MultiPlayer::Repeat(MultiPlayer& self, float firstSeconds, float periodSeconds,
                              void (MultiPlayer::*step)()) {
    if (firstSeconds > 0.0f) co_await WaitForSeconds(firstSeconds);
    for (;;) {
        (self.*step)();
        co_await WaitForSeconds(periodSeconds);
    }
}

// A tick that finds a condition unmet is skipped, not postponed: the next try comes a full period
// later.
void MultiPlayer::StatusRepeat() {
    if (internetStatus && sslStatus && _startupStatusCheck && _services) _services->StatusCheck();
}

void MultiPlayer::LatencyRepeat() {
    if (internetStatus && sslStatus && _startupLatencyCheck && _services) _services->LatencyCheck();
}

void MultiPlayer::ConnectivityWatch() {
    // Two flags are compared below: internetStatus is the latest reading, _internetStatus the
    // state already acted on. Work is done only where they part.
    const std::int64_t now = UtcClock::GetTime64();
    // While the certificate check keeps failing, every 10 s the watch acts as if the network had
    // just come up, so the check runs again.
    if (internetStatus && !sslStatus && now - _internetStatusLastChange >= SslRetrySeconds)
        _internetStatus = false;
    if (Reachability::Current() != NetworkReachability::NotReachable) {
        internetStatus = true;
        if (_internetStatus) return;
        _internetStatus = true;
        // Restarts the retry wait as well. With a failed check stamped 100, the pass at 110 clears
        // the flag, comes through here, stamps 110 and checks again, so the next retry is due at
        // 120.
        _internetStatusLastChange = now;
        Debug::Log("internetStatus: True");
        if (_services) {
            // The answer may come after the component is gone, so the callback looks it up through
            // the Ref and drops the answer if nothing is there.
            _services->CheckSSL(serverMainUrl(), [self = Ref<MultiPlayer>(this)](bool valid) {
                if (MultiPlayer* mp = self.Get()) mp->CertificateChecked(valid);
            });
        }
        return;
    }
    internetStatus = false;
    if (!_internetStatus) return;  // offline from the start: nothing changed, nothing to report
    _internetStatus = false;
    _internetStatusLastChange = now;
    Debug::Log("internetStatus: False");
    if (_services) _services->StatusFailure(NoInternetText);
}

void MultiPlayer::CertificateChecked(bool valid) {
    sslStatus = valid;
    Debug::Log(std::string("Ssl: ") + (valid ? "True" : "False"));
    if (!valid) {
        if (_services) _services->StatusFailure(SslFailedText);
        return;
    }
    if (!_services) return;
    // Both checks run at once here, so a new connection need not wait for the repeaters' next
    // tick.
    if (_startupLatencyCheck) _services->LatencyCheck();
    if (_startupStatusCheck) _services->StatusCheck();
}

void MultiPlayer::Update() {
    AnswerFailedSceneLoads();
    // Stands before the pacing return so that the session's time-out and thread clean-up advance
    // every frame.
    _session->FrameStep(Time::unscaledDeltaTime());
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;  // the surplus is dropped, not carried over
    if (!MainThreadQueue::Drain()) return;
    if (!networkInfo.playerReady) return;
    if (!networkInfo.syncTimersStarted) {
        // Set before the request, so later steps do not ask for the timers again while the flag
        // stays set.
        networkInfo.syncTimersStarted = true;
        ReConfigure();
    }
    ReportServerStats();
}

// The statistics clock counts one frame per frame step, so at 60 frames a second (a step every
// second frame) the default period of 1000 ms gives a report about every 2 s.
void MultiPlayer::ReportServerStats() {
    _serverSendStats_deltaTime += Time::deltaTime();
    const bool periodOver =
        _serverSendStats_deltaTime * 1000.0f >= static_cast<float>(serverSendStatsPeriodMs);
    const Ref<Camera> camera = Camera::main();
    // A change of main camera is reported at once, without restarting an unfinished period: after
    // a change at 400 ms the regular report is still due at 1000 ms. With no camera only the
    // period counts.
    if (camera && camera->GetInstanceID() != _serverSendStats_cameraInstanceId) {
        _serverSendStats_cameraInstanceId = camera->GetInstanceID();
        if (periodOver) _serverSendStats_deltaTime = 0.0f;
    } else if (periodOver) {
        _serverSendStats_deltaTime = 0.0f;
    } else {
        return;
    }
    if (_sync) _sync->SendServerStats(true, -1, nullptr);
}

void MultiPlayer::ReConfigure() {
    RunOnMainThread([self = Ref<MultiPlayer>(this)] {
        if (MultiPlayer* mp = self.Get()) mp->ReConfigureNow();
    });
}

void MultiPlayer::ReConfigureNow() {
    _syncTimers->Reconfigure(*this);
}

bool MultiPlayer::SyncTimerRunning(int index) const {
    // Relies on Network being the first and PerTick the last kind; an index outside that range
    // answers false and is never cast.
    if (index < SyncTimers::Network || index > SyncTimers::PerTick) return false;
    return _syncTimers->Running(static_cast<SyncTimers::Kind>(index));
}

void MultiPlayer::StopSyncTimers() {
    _syncTimers->StopAll();
}

void MultiPlayer::OnApplicationPause(bool paused) {
    // Pausing and resuming send the same command, told apart by its value; before the player is
    // ready neither is sent.
    if (networkInfo.playerReady) _session->TcpSendQuickCommand("Pause", 0, paused);
}

}  // namespace Orvex::MP
