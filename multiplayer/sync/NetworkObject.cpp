/*
 * Keeps a networked object's settings connection, its registration requests and its connection
 * state. Start and later changes of the settings lead to OnValidate, which reconnects the config
 * and may ask the sync layer to register the object. Calls that need the session go through
 * FindMultiPlayer first, which also fills the cached library handle they then use. The inspector
 * callbacks are the one part guarded by a mutex.
 */
#include "multiplayer/sync/NetworkObject.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <algorithm>
#include <utility>

namespace Orvex::MP {

NetworkObject::NetworkObject() = default;
NetworkObject::~NetworkObject() = default;

void NetworkObject::Awake() {
    if (const Ref<GameObject> owner = gameObject()) instanceId = owner->GetInstanceID();
}

void NetworkObject::Start() {
    OnValidate();
    if (specs->onChange) specsListener = specs->onChange->AddListener(this, [this] { OnValidate(); });
}

// The scene is searched only while the handle is empty, so a MultiPlayer that appears later is
// still found. The result can be null.
MultiPlayer* NetworkObject::Library() {
    if (!library) library = FindObjectOfType<MultiPlayer>();
    return library.Get();
}

bool NetworkObject::FindMultiPlayer() {
    const MultiPlayer* mp = Library();
    return mp != nullptr && mp->networkInfo.playerReady;
}

Ref<NetworkObjectConfig> NetworkObject::config() const {
    return _config;
}

void NetworkObject::config(Ref<NetworkObjectConfig> value) {
    // An empty handle reads as none, so a destroyed config compares as none here.
    if (_config.Get() != value.Get()) _config = value;
    NetworkObjectConfig* current = _config.Get();
    specs->connectedSpecs(current != nullptr ? current->specs : nullptr);
}

void NetworkObject::OnValidate() {
    // An object added by a selector that still exists may not keep a config of its own, so it is
    // dropped before the connection is applied below.
    if (objectSelectorStatus && objectSelector && _config) config({});
    config(_config);
    processGameObject = false;
    // FindMultiPlayer comes first because it proves Library() non-null for the next line. The
    // layer itself may still be absent, hence the second test.
    if (FindMultiPlayer() && specs->onChangeSyncScene()) {
        if (const auto& sync = Library()->sync()) sync->SyncScene(gameObject());
    }
}

void NetworkObject::SyncScene() {
    OnValidate();
    if (!FindMultiPlayer()) return;
    if (const auto& sync = Library()->sync()) sync->SyncScene(gameObject());
}

void NetworkObject::ServerReadAll() {
    if (!FindMultiPlayer()) return;
    Library()->tcpNetworkPackage->CommandAdd("GameObject-ReadAll", objectServerId, true);
}

// Ids start at 1, so 0 is free to report that an empty callback was refused.
std::uint64_t NetworkObject::AddInspectorChange(InspectorCallback callback) {
    if (!callback) return 0;
    std::lock_guard<std::mutex> guard(inspectorLock);
    const std::uint64_t id = nextInspectorId++;
    inspectorCallbacks.emplace_back(id, std::move(callback));
    return id;
}

void NetworkObject::RemoveInspectorChange(std::uint64_t id) {
    std::lock_guard<std::mutex> guard(inspectorLock);
    std::erase_if(inspectorCallbacks, [id](const auto& entry) { return entry.first == id; });
}

// Copying under the lock lets the caller run the callbacks without holding it, so a callback may
// add or remove entries without deadlock. One removed meanwhile can still run from an older
// snapshot.
std::vector<NetworkObject::InspectorCallback> NetworkObject::InspectorCallbacks() const {
    std::lock_guard<std::mutex> guard(inspectorLock);
    std::vector<InspectorCallback> out;
    out.reserve(inspectorCallbacks.size());
    for (const auto& entry : inspectorCallbacks) out.push_back(entry.second);
    return out;
}

// Volume contacts are always forgotten, but identity and owner survive when networkProblem is
// true. Otherwise playerServerId becomes -1, which also stops blending. The object data and its
// pending changes are not touched.
void NetworkObject::ResetForConnection(bool networkProblem) {
    processGameObject = false;
    detectStopSyncColliderList.clear();
    detectTriggerColliderList.clear();
    currentStopSyncCollider = false;
    currentStopSyncCollider_LastSend = false;
    if (networkProblem) return;
    playerClientId.clear();
    playerServerId = -1;
    objectClientId = 0;
    objectServerId = -1;
}

}  // namespace Orvex::MP
