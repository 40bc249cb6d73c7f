/*
 * Ends a session and puts its state back for the next one. Disconnect moves to the main thread,
 * DisconnectNow says goodbye to the server, advances the shared generation, stops the transports
 * and tells the listeners, and ResetNow then clears players, flags and codecs. The networkProblem
 * flag decides how much survives: a lost connection keeps the player list and the shared index
 * tables, a wanted one drops both. The connection timeout is a flag and a remaining time, set and
 * cleared here.
 */
#include "engine/store/PlayerPrefs.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSession.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/SessionPrefs.h"

namespace Orvex::MP {

void MultiPlayerSession::Disconnect(bool networkProblem) {
    if (!MultiPlayer::IsOnMainThread()) {
        // The posted call holds a Ref instead of this, so it does nothing if the component is gone
        // by the time it runs.
        MultiPlayer::RunOnMainThread([ref = Ref<MultiPlayer>(&owner), networkProblem] {
            if (MultiPlayer* mp = ref.Get()) mp->session().Disconnect(networkProblem);
        });
        return;
    }
    DisconnectNow(networkProblem);
}

void MultiPlayerSession::DisconnectNow(bool networkProblem) {
    NetworkInfo& info = owner.networkInfo;
    const std::int32_t last = shared->lastCommunicationTime.load(std::memory_order_relaxed);
    // Zero is treated as nothing recorded, so the older value stays.
    if (last != 0) info.lastCommunicationTime = last;
    LeaveReason reason = LeaveReason::Disconnect;
    if (networkProblem) {
        if (info.playerReady) SessionPrefs::StoreLastCommunicationTime(info.lastCommunicationTime);
        reason = LeaveReason::NetworkProblem;
    } else {
        SessionPrefs::ClearLastConnection();
        if (info.playerReady) {
            // Both farewells must leave before StopTcp: UdpSendServer drops its bytes once
            // TcpOpen() is false.
            QuickSendNow(Transport::Tcp, "Disconnect", 0, std::int32_t{0});
            QuickSendNow(Transport::Udp, "Disconnect", 0, std::int32_t{0});
        }
    }
    // The connection ends here: nothing its threads still post reaches the next one.
    const std::uint64_t ended = shared->NextGeneration();
    StopTcp();
    StopUdp();
    StopConnectionTimeout();
    // Listeners run before ResetVariables, so the player list has not been emptied by it yet.
    OnSessionDisconnect.Invoke(static_cast<const SessionInfo&>(owner.sessionInfo), reason);
    if (shared->Generation() != ended) return;  // a listener connected again: that session stays
    ResetVariables(networkProblem);
    info.syncTimersStarted = false;
    // The reconfiguration stops the scene-scan and per-tick timers; the network and routine timers
    // end with the session too.
    owner.ReConfigure();
    owner.StopSyncTimers();
}

void MultiPlayerSession::ResetVariables(bool networkProblem) {
    if (!MultiPlayer::IsOnMainThread()) {
        MultiPlayer::RunOnMainThread([ref = Ref<MultiPlayer>(&owner), networkProblem] {
            if (MultiPlayer* mp = ref.Get()) mp->session().ResetVariables(networkProblem);
        });
        return;
    }
    ResetNow(networkProblem);
}

void MultiPlayerSession::ResetNow(bool networkProblem) {
    if (const std::shared_ptr<MultiPlayerSync> sync = owner.sync()) sync->ResetNetworkObjects(networkProblem);
    if (!networkProblem) {
        // Remote players leave with their objects; the list is emptied.
        std::vector<std::pair<std::int32_t, std::shared_ptr<PlayerInfo>>> players;
        {
            std::lock_guard<std::mutex> guard(shared->sessionLock);
            // Swapping the list out keeps the lock short: the destroy calls below run without this
            // guard held.
            players.swap(owner.playerList);
        }
        const std::shared_ptr<MultiPlayerSync> sync = owner.sync();
        for (auto& [id, player] : players) {
            // The own player's entry leaves the list too, but its objects are not destroyed by
            // this loop.
            if (!player || player->me) continue;
            if (sync) {
                for (const Ref<GameObject>& object : player->ownedGameObjects) sync->SafeDestroy(object);
            }
            player->ownedGameObjects.clear();
        }
    }
    {
        std::lock_guard<std::mutex> guard(shared->sessionLock);
        shared->serverCreatedObjectList.clear();
        if (!networkProblem) shared->sharedData.ResetIndexTables();  // a new session numbers its keys anew
        owner.networkInfo.firstSyncScene = false;
        owner.networkInfo.firstNetworkSync = false;
        owner.networkInfo.tcpReady = false;
        owner.networkInfo.udpReady = false;
        owner.networkInfo.playerReady = false;
    }
    shared->errors.ClearReportTimes();
    // The codecs' readers belong to the dispatcher while it processes a run.
    shared->dispatcher.RunExclusive([this] {
        owner.tcpNetworkPackage->Reset();
        owner.udpNetworkPackage->Reset();
        owner.tcpNetworkPackage->CommandBegin();
        owner.udpNetworkPackage->CommandBegin();
    });
}

void MultiPlayerSession::StartConnectionTimeout() {
    timeoutPending = true;
    // Starting again while a timeout is pending restores the full time.
    timeoutRemaining = shared->settings.connectTimeoutSeconds;
}

void MultiPlayerSession::StopConnectionTimeout() {
    timeoutPending = false;
}

}  // namespace Orvex::MP
