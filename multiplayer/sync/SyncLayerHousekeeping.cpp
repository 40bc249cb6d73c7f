/*
 * Keeps the session's two-way links consistent and carries changed settings into the running
 * session. CheckGameParameters announces the chosen main and secondary objects, then repairs the
 * links between players, teams and channels and those between objects and volumes; scene passes
 * and registration confirmations both end in it. In each repair the member's own field or list
 * decides, limited to what the session still holds, and the opposite list is made to follow.
 * ReapplySettings also serves as the selectors' change listener and sends their objects through
 * registration again, while RetryPendingRegistrations does so for objects whose creation request
 * stays unanswered.
 */
#include "engine/device/Application.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/Team.h"
#include "multiplayer/transport/TriggerCollider.h"

#include <algorithm>

namespace Orvex::MP {

namespace {

template <class List, class Item>
bool Contains(const List& list, const Item& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Locks each weak entry only for the comparison; an expired entry yields null and so does not
// match a live player.
bool HoldsPlayer(const std::vector<std::weak_ptr<PlayerInfo>>& list, const PlayerInfo* player) {
    return std::any_of(list.begin(), list.end(),
                       [player](const auto& entry) { return entry.lock().get() == player; });
}

// Removes each stale entry once, the first equal one each time; the scratch list is reused.
template <class List, class Stale>
void RemoveCollected(List& list, Stale& stale) {
    // Callers collect first and erase here because erasing inside their own loop would invalidate
    // its iterators. A list {A, B, A} with A stale collects {A, A}, so both copies go and {B}
    // remains.
    for (const auto& entry : stale) {
        const auto found = std::find(list.begin(), list.end(), entry);
        if (found != list.end()) list.erase(found);
    }
    stale.clear();
}

// Volumes that the session no longer holds leave the object's list; the object joins the rest.
template <class Volume>
void RepairObjectSide(std::vector<std::shared_ptr<Volume>>& detected,
                      const std::vector<std::shared_ptr<Volume>>& session, const Ref<GameObject>& object) {
    std::vector<std::shared_ptr<Volume>> stale;
    for (const auto& volume : detected) {
        if (Contains(session, volume)) {
            // The membership test keeps repeated repairs from adding the object twice.
            if (!Contains(volume->gameObjectList, object)) volume->gameObjectList.push_back(object);
        } else {
            stale.push_back(volume);
        }
    }
    RemoveCollected(detected, stale);
}

// Objects that are gone, carry no networked object or no longer name the volume leave it.
template <class Volume, class Detected>
void RepairVolumeSide(const std::vector<std::shared_ptr<Volume>>& session, Detected detectedOf) {
    for (const auto& volume : session) {
        std::vector<Ref<GameObject>> stale;
        for (const Ref<GameObject>& object : volume->gameObjectList) {
            const GameObject* live = object.Get();
            const NetworkObject* component =
                live != nullptr ? live->GetComponent<NetworkObject>().Get() : nullptr;
            // detectedOf picks the component's list for this kind of volume, so one template
            // serves both the stop-sync and the trigger colliders.
            if (component == nullptr || !Contains(detectedOf(*component), volume)) stale.push_back(object);
        }
        RemoveCollected(volume->gameObjectList, stale);
    }
}

}  // namespace

// The links are repaired even before the player is ready; only the announcement waits for that.
// Once the links agree and the chosen objects are announced, a further call sends nothing and
// changes no list.
void SyncLayer::CheckGameParameters() {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr || !mp->gameObject()) return;
    if (mp->networkInfo.playerReady) AnnounceObjects();
    RepairPlayerLinks();
    RepairVolumeLinks();
}

// One lambda serves both choices. An object counts as chosen once its server id is at least 1;
// until then it is treated like no choice. With remembered id 0, an object with instance id 512
// and server id 7 sends (512, true) and stores 512, and the next call with the same object returns
// early. While the sent flag is set, even a different object is held back.
void SyncLayer::AnnounceObjects() {
    MultiPlayer* mp = owner.Get();
    auto announce = [mp](const Ref<NetworkObject>& chosen, std::int32_t& rememberedId, bool& sent,
                         Ref<NetworkObject> PlayerInfo::*recordField, const char* command) {
        PlayerInfo* me = nullptr;
        for (const auto& [serverId, player] : mp->playerList) {
            if (player && player->me) {
                me = player.get();
                break;
            }
        }
        const NetworkObject* object = chosen.Get();
        if (object != nullptr && object->objectServerId >= 1) {
            const std::int32_t id = object->gameObject()->GetInstanceID();
            if (sent || rememberedId == id) return;
            rememberedId = id;
            sent = true;
            // The local player's record is updated only if that player is in the list; the command
            // goes out either way.
            if (me != nullptr) me->*recordField = chosen;
            mp->tcpNetworkPackage->CommandAdd(command, id, true);
        } else {
            // A remembered id of 0 means that no object stands announced, so the withdrawal is
            // sent only after an earlier announcement.
            if (sent || rememberedId == 0) return;
            rememberedId = 0;
            sent = true;
            if (me != nullptr) me->*recordField = Ref<NetworkObject>();
            mp->tcpNetworkPackage->CommandAdd(command, 0, false);
        }
    };
    announce(mp->mainNetworkObject, mp->_mainNetworkObject_InstanceId, _mainNetworkObject_SendServer,
             &PlayerInfo::mainNetworkObject, "Main-Network-Object");
    announce(mp->secondaryNetworkObject, mp->_secondaryNetworkObject_InstanceId,
             _secondaryNetworkObject_SendServer, &PlayerInfo::secondaryNetworkObject,
             "Secondary-Network-Object");
}

// The player's team and channels decide. The first loop cuts links to teams and channels that the
// session no longer holds and adds missing back-links; the second part then drops list entries
// whose player is gone or no longer names that team or channel.
void SyncLayer::RepairPlayerLinks() {
    MultiPlayer* mp = owner.Get();
    for (const auto& [serverId, player] : mp->playerList) {
        if (!player) continue;
        if (player->team && Contains(mp->teams, player->team)) {
            if (!HoldsPlayer(player->team->playerList, player.get()))
                player->team->playerList.push_back(player);
        } else {
            player->team.reset();
        }
        std::vector<std::shared_ptr<MP::Channel>> stale;
        for (const auto& channel : player->channels) {
            // A null channel counts as stale too and leaves the player's list.
            if (channel && Contains(mp->channels, channel)) {
                if (!HoldsPlayer(channel->playerList, player.get())) channel->playerList.push_back(player);
            } else {
                stale.push_back(channel);
            }
        }
        RemoveCollected(player->channels, stale);
    }
    auto dropStale = [](std::vector<std::weak_ptr<PlayerInfo>>& list, auto stillNames) {
        // An expired entry is recorded as null and found again because it still locks to null. For
        // {A, expired, B} with B moved to another team, stale becomes {null, B} and {A} remains.
        // The raw pointers are only compared, not dereferenced.
        std::vector<const PlayerInfo*> stale;
        for (const auto& entry : list) {
            const std::shared_ptr<PlayerInfo> player = entry.lock();
            if (!player || !stillNames(*player)) stale.push_back(player.get());
        }
        for (const PlayerInfo* gone : stale) {
            const auto found = std::find_if(list.begin(), list.end(),
                                            [gone](const auto& e) { return e.lock().get() == gone; });
            if (found != list.end()) list.erase(found);
        }
    };
    for (const auto& team : mp->teams) {
        if (team)
            dropStale(team->playerList, [&team](const PlayerInfo& player) { return player.team == team; });
    }
    for (const auto& channel : mp->channels) {
        if (channel)
            dropStale(channel->playerList,
                      [&channel](const PlayerInfo& player) { return Contains(player.channels, channel); });
    }
}

void SyncLayer::RepairVolumeLinks() {
    MultiPlayer* mp = owner.Get();
    for (const auto& [id, object] : instanceList) {
        GameObject* live = object.Get();
        NetworkObject* component = live != nullptr ? live->GetComponent<NetworkObject>().Get() : nullptr;
        // Skipped here; entries for such an object are taken out of the volumes by
        // RepairVolumeSide below.
        if (component == nullptr) continue;
        RepairObjectSide(component->detectStopSyncColliderList, mp->stopSyncColliders, object);
        RepairObjectSide(component->detectTriggerColliderList, mp->triggerColliders, object);
    }
    // Runs after the object side has dropped volumes unknown to the session and joined the rest.
    // The lambdas return a reference so that the detected list is not copied for each check.
    RepairVolumeSide(
        mp->stopSyncColliders,
        [](const NetworkObject& c) -> const auto& { return c.detectStopSyncColliderList; });
    RepairVolumeSide(
        mp->triggerColliders,
        [](const NetworkObject& c) -> const auto& { return c.detectTriggerColliderList; });
}

void SyncLayer::ReapplySettings() {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return;
    for (const Ref<ObjectSelector>& selectorRef : multiplayerObjectSelectors) {
        ObjectSelector* selector = selectorRef.Get();
        // This method is itself the listener, so without the flag each change would subscribe the
        // selector once more.
        if (selector == nullptr || selector->specs_AddListener) continue;
        selector->specs_AddListener = true;
        // Tied to the library component: never runs once it is gone.
        selector->specs->onChange->AddListener(mp, [self = owner]() {
            // The layer is looked up through the component at call time instead of being captured,
            // so a sync layer that no longer exists is not called.
            if (MultiPlayer* live = self.Get())
                if (const auto& sync = live->sync()) sync->ReapplySettings();
        });
    }
    // std::remove moves the kept characters forward and erase cuts the rest: "My~Game~" becomes
    // "MyGame".
    std::string product = Application::ProductName();
    product.erase(std::remove(product.begin(), product.end(), '~'), product.end());
    mp->gameName = std::move(product);
    mp->gameVersion = Application::Version();
    for (NetworkPackage* codec : {mp->tcpNetworkPackage.get(), mp->udpNetworkPackage.get()}) {
        codec->BigPackageByteLength = mp->bigPackageByteLength();
        codec->BigPackageCommandCount = mp->bigPackageCommandCount();
        codec->BigPackageTimeoutMs = mp->bigPackageTimeoutMs();
    }
    LocalObjectsCheck();
    mp->ReConfigure();
    mp->tcpNetworkPackage->FloatPrecisionSet(mp->floatPrecisionLimit);
    mp->udpNetworkPackage->FloatPrecisionSet(mp->floatPrecisionLimit);
}

// RegistrationPass skips components whose processGameObject is set, so clearing it makes them due
// again. With onChangeSyncScene on, the pass for the object follows at once; otherwise the cleared
// flag waits for a later pass.
void SyncLayer::LocalObjectsCheck() {
    for (const Ref<ObjectSelector>& selectorRef : multiplayerObjectSelectors) {
        ObjectSelector* selector = selectorRef.Get();
        if (selector == nullptr) continue;
        // Copied first: a pass may add to the selector's list.
        const auto managed = selector->networkObjectList;
        for (const auto& [id, componentRef] : managed) {
            NetworkObject* component = componentRef.Get();
            if (component == nullptr) continue;
            component->processGameObject = false;
            if (selector->specs->onChangeSyncScene()) SyncScene(component->gameObject());
        }
    }
    CheckGameParameters();
}

void SyncLayer::RetryPendingRegistrations() {
    if (!statusSyncUpdate) RegisterWaitingObjects();
}

// The limit is exclusive: a request made at 100 is left alone at 104 and picked up at 105. From
// 105 to 109 the pass only refreshes the entry, as the object is still registered; at 110
// RegisterComponent drops it, and a later pass makes the new request.
void SyncLayer::RegisterWaitingObjects() {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr || !mp->networkInfo.playerReady) return;
    constexpr std::int64_t RetryAfterSeconds = 4;
    const std::int64_t now = MultiPlayer::GetTime();
    // Copied first: a pass changes the registry and the request times.
    std::vector<Ref<GameObject>> waiting;
    for (const auto& [id, object] : instanceList) {
        const auto requested = instanceList_CreateRequestTime.find(id);
        if (requested != instanceList_CreateRequestTime.end() && now - requested->second > RetryAfterSeconds)
            waiting.push_back(object);
    }
    for (const Ref<GameObject>& object : waiting) {
        // An earlier pass in this loop may have outlived the object. An empty reference must not
        // reach SyncScene, which would take it as a request to walk the whole scene.
        if (object) SyncScene(object);
    }
}

}  // namespace Orvex::MP
