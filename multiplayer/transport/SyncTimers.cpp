/*
 * Runs the session's periodic work as four coroutines on the component. Reconfigure can be called
 * again after any change of the settings: it starts what is missing, stops what is switched off
 * and refreshes the waits that the scene and update loops read after each pass. StopAll ends all
 * four.
 */
#include "multiplayer/transport/SyncTimers.h"

#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"

namespace Orvex::MP {

void SyncTimers::Reconfigure(MultiPlayer& mp) {
    if (!mp.networkInfo.syncTimersStarted) {
        // The network and routine timers are left running here; StopAll is what ends them.
        Stop(SceneScan);
        Stop(PerTick);
        return;
    }
    if (!Running(Network)) handles[Network] = mp.StartCoroutine(NetworkTimer(mp));
    if (!Running(Routine)) handles[Routine] = mp.StartCoroutine(RoutineTimer(mp));
    // The wait is set before a timer starts, so its first wait is already the new one.
    if (mp.syncSceneMs != 0) {
        // A period of 250 ms becomes a wait of 0.25 s. A timer already running is not restarted
        // and takes the new wait after its next pass.
        mp.sceneScanWaitSeconds = static_cast<float>(mp.syncSceneMs) / 1000.0f;
        if (!Running(SceneScan)) handles[SceneScan] = mp.StartCoroutine(SceneTimer(mp));
    } else {
        Stop(SceneScan);
    }
    if (mp.syncUpdateMs != 0) {
        mp.perTickWaitSeconds = static_cast<float>(mp.syncUpdateMs) / 1000.0f;
        if (!Running(PerTick)) handles[PerTick] = mp.StartCoroutine(UpdateTimer(mp));
    } else {
        Stop(PerTick);
    }
}

void SyncTimers::StopAll() {
    for (int kind = Network; kind <= PerTick; ++kind) Stop(static_cast<Kind>(kind));
}

void SyncTimers::Stop(Kind kind) {
    handles[kind].Stop();
    // The emptied handle makes Running false, so a later Reconfigure can start this timer again.
    handles[kind] = {};
}

// The routines are tied to the component (their first parameter): they end with it.
Coroutine SyncTimers::NetworkTimer(MultiPlayer&) {
    for (;;) co_await WaitForSeconds(MultiPlayer::NetworkTimerWaitSeconds);
}

Coroutine SyncTimers::RoutineTimer(MultiPlayer& mp) {
    for (;;) {
        if (mp.networkInfo.playerReady) {
            mp.session().TcpSendQuickCommand("", 0, NetValue{});
            mp.session().UdpSendQuickCommand("", 0, NetValue{});
        }
        // Outside the ready check, so pending registrations are retried even while the player is
        // not ready.
        if (const auto& sync = mp.sync()) sync->RetryPendingRegistrations();
        co_await WaitForSeconds(MultiPlayer::RoutineTimerWaitSeconds);
    }
}

Coroutine SyncTimers::SceneTimer(MultiPlayer& mp) {
    for (;;) {
        if (const auto& sync = mp.sync()) sync->SyncScene({});
        co_await WaitForSeconds(mp.sceneScanWaitSeconds);
    }
}

Coroutine SyncTimers::UpdateTimer(MultiPlayer& mp) {
    for (;;) {
        if (const auto& sync = mp.sync()) sync->SyncUpdate();
        co_await WaitForSeconds(mp.perTickWaitSeconds);
    }
}

}  // namespace Orvex::MP
