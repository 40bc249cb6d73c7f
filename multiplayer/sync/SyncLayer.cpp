/*
 * Keeps the table of networked objects under their instance ids, the two-way map between those ids
 * and the server's, and the running floating-origin offset. Registration fills the two ordered
 * lists and the index together, and lookups by instance id read the index alone. A connection
 * reset clears the announcement state and visits the objects, but does not itself empty these
 * tables.
 */
#include "multiplayer/sync/SyncLayer.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/sync/DataTypes.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectDataDelivery.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"

#include <algorithm>
#include <utility>

namespace Orvex::MP {

SyncLayer::SyncLayer(Ref<MultiPlayer> owner) : owner(std::move(owner)) {
    access.AllowNested<NetworkObjectSpecs>();  // received settings changes: ChangeProperty(o, "specs", ...)
    // The parameter hides the member and has already been moved from, hence this->owner. Without
    // an owner the delivery stays null.
    if (MultiPlayer* mp = this->owner.Get()) objectDataDelivery = ObjectDataDelivery::Attach(*mp, *this);
}

SyncLayer::~SyncLayer() {
    // Runs before the members are destroyed, so the registry still exists while the delivery lets
    // go.
    if (objectDataDelivery) objectDataDelivery->Detach();
}

void SyncLayer::Register(const Ref<NetworkObject>& object) {
    NetworkObject* component = object.Get();
    if (component == nullptr) return;
    // An object created under an inactive parent has not run its creation step yet.
    if (const Ref<GameObject> owner = component->gameObject()) component->instanceId = owner->GetInstanceID();
    const std::int32_t id = component->instanceId;
    // Moves on even when the id is already registered, which costs the step one rebuild of its
    // slots.
    ++registryVersion;
    const auto found = std::find_if(instanceList_NetworkObject.begin(), instanceList_NetworkObject.end(),
                                    [id](const auto& entry) { return entry.first == id; });
    // The first entry under an id stays: registering it again changes none of the three
    // containers, so the lists keep registration order without duplicates.
    if (found == instanceList_NetworkObject.end()) {
        instanceList_NetworkObject.emplace_back(id, object);
        instanceList.emplace_back(id, component->gameObject());
        instanceList_NetworkObjectIndex[id] = object;
    }
}

void SyncLayer::MapServerId(std::int32_t serverObjectId, std::int32_t instanceId) {
    const auto guard = ServerIdLock();  // the receive thread reads the map for object data
    instanceList_ServerId2InstanceId[serverObjectId] = instanceId;
    instanceList_InstanceId2ServerId[instanceId] = serverObjectId;
}

std::unique_lock<std::mutex> SyncLayer::ServerIdLock() {
    MultiPlayer* mp = owner.Get();
    return mp != nullptr ? std::unique_lock<std::mutex>(mp->session().core().sessionLock)
                         : std::unique_lock<std::mutex>();
}

void SyncLayer::ResetNetworkObjects(bool networkProblem) {
    // One announcement of the main and secondary objects per session: the next connection's
    // housekeeping tells the server again.
    _mainNetworkObject_SendServer = false;
    _secondaryNetworkObject_SendServer = false;
    if (MultiPlayer* mp = owner.Get()) {
        mp->_mainNetworkObject_InstanceId = 0;
        mp->_secondaryNetworkObject_InstanceId = 0;
    }
    // Takes the components from a scene search, not from the registry, so one that was not
    // registered is reset too.
    for (const Ref<NetworkObject>& object : FindObjectsOfType<NetworkObject>(true)) {
        if (NetworkObject* component = object.Get()) component->ResetForConnection(networkProblem);
    }
}

Ref<NetworkObject> SyncLayer::NetworkObjectOf(std::int32_t instanceId) {
    const auto found = instanceList_NetworkObjectIndex.find(instanceId);
    return found != instanceList_NetworkObjectIndex.end() ? found->second : Ref<NetworkObject>();
}

Ref<GameObject> SyncLayer::GetObjectById(std::int32_t instanceId) {
    const Ref<NetworkObject> object = NetworkObjectOf(instanceId);
    const NetworkObject* component = object.Get();
    return component != nullptr ? component->gameObject() : Ref<GameObject>();
}

std::optional<std::int32_t> SyncLayer::InstanceIdOfServerId(std::int32_t serverObjectId) {
    const auto found = instanceList_ServerId2InstanceId.find(serverObjectId);
    // Uses find, not operator[], so asking about an unknown id adds no entry.
    if (found == instanceList_ServerId2InstanceId.end()) return std::nullopt;
    return found->second;
}

std::optional<std::int32_t> SyncLayer::ServerIdOfInstanceId(std::int32_t instanceId) {
    const auto found = instanceList_InstanceId2ServerId.find(instanceId);
    if (found == instanceList_InstanceId2ServerId.end()) return std::nullopt;
    return found->second;
}

std::optional<NetValue> SyncLayer::ConvertDataType(const std::string& json, const std::string& typeName) {
    Result<NetValue> value = DataTypes::ConvertDataType(json, typeName);
    // The conversion's error ends here; the caller learns only that there is no value.
    if (!value) return std::nullopt;
    return std::move(value).Value();
}

void SyncLayer::FloatingOriginSet(float offsetX, float offsetY, float offsetZ) {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return;
    Vector3& origin = mp->FloatingOriginClient;
    // The exchanged position is world plus this offset, so the offset falls by what the world
    // moved: after a shift of 100 on x, an object at 10 stands at 110, the offset goes from 0 to
    // -100, and the sum stays 10.
    origin = Vector3(origin.x - offsetX, origin.y - offsetY, origin.z - offsetZ);
    // Sends the accumulated offset, not the single shift; until the player is ready only the
    // stored offset changes.
    if (mp->networkInfo.playerReady) mp->tcpNetworkPackage->CommandAdd("Floating-Origin-Set", 0, origin);
}

}  // namespace Orvex::MP
