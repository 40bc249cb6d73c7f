#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvex::MP {

class ObjectDataDelivery;

class MultiPlayer;
class NetworkObject;

// The object synchronisation attached to the library component: the object registry, the server
// statistics, the floating-origin pair and the connection reset of the networked objects.
// Operations of later steps (scene registration, sending, applying received state) do nothing yet.
// Main thread only, but for ConvertDataType and FloatPrecisionLimit.
class SyncLayer : public MultiPlayerSync {
public:
    explicit SyncLayer(Ref<MultiPlayer> owner);
    ~SyncLayer() override;

    // The registry: every registered networked object by instance id, in registration order, and
    // the server's ids of those it knows.
    std::vector<std::pair<std::int32_t, Ref<NetworkObject>>> instanceList_NetworkObject;
    std::map<std::int32_t, std::int32_t> instanceList_ServerId2InstanceId;
    void Register(const Ref<NetworkObject>& object);  // under its instance id, once
    void MapServerId(std::int32_t serverObjectId, std::int32_t instanceId);

    // The statistics record being built; emptied at the start of every call and reused.
    std::vector<std::int32_t> statsInt;
    std::vector<float> statsFloat;
    // False while a scene pass or a synchronisation step runs: no floating-origin shift then.
    bool statusSyncScene = true;
    bool statusSyncUpdate = true;

    // Whether this device sends the object's state (owner rule) and the server knows it.
    bool Reported(const NetworkObject& object) const;

    // Floating origin: a shift may be made now; a shift of the world by (x, y, z) was made.
    bool FloatingOriginCheck() const { return statusSyncScene && statusSyncUpdate; }
    void FloatingOriginSet(float offsetX, float offsetY, float offsetZ);

    // The integer form of one statistics value: the single-precision product truncated toward zero;
    // NaN gives 0 and a product outside the 32-bit range saturates.
    static std::int32_t FixedPoint(float value, float scale);

    // MultiPlayerSync.
    void ReapplySettings() override {}
    void SendServerStats(bool includeCamera, std::int32_t serverObjectId,
                         const std::vector<std::int32_t>* serverObjectIds) override;
    void SyncUpdate() override {}
    void SyncScene(Ref<GameObject>) override {}
    void CheckGameParameters() override {}
    void RemoveInstanceId(std::int32_t instanceId) override;
    void ResetNetworkObjects(bool networkProblem) override;
    Ref<GameObject> GetObjectById(std::int32_t instanceId) override;
    std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverObjectId) override;
    std::optional<std::int32_t> ServerIdOfInstanceId(std::int32_t instanceId) override;
    Ref<NetworkObject> NetworkObjectOf(std::int32_t instanceId) override;
    void CreateObject(std::int32_t, const nlohmann::json&) override {}
    void ApplyRemoteSpecChange(std::int32_t, const std::string&, const NetValue&) override {}
    void ApplyRemoteActive(std::int32_t, bool) override {}
    void ApplyRemoteLatency(Channel, std::int32_t, std::int32_t) override {}
    void ApplyRemoteTransform(Channel, Axes, std::int32_t, Vector3, bool) override {}
    void ConfirmRemoteDestroy(std::int32_t, std::int32_t) override {}
    void ConfirmObjectRegistration(std::int32_t, std::int32_t) override {}
    // Member changes from peers: through `access` (members marked for the network only), each
    // asking the object's change veto first.
    void GameObjectNetworkData_Rigidbody_MultiSetData(Ref<NetworkObject> object,
                                                      const nlohmann::json& members) override;
    void GameObjectNetworkData_SplineController_MultiSetData(Ref<NetworkObject> object,
                                                             const nlohmann::json& members) override;
    void ChangeProperty(Ref<Component> component, const std::string& member, const NetValue& value) override;
    bool ChangeInspector(Ref<NetworkObject> object, const InspectorChange& change) override;
    void SafeDestroy(Ref<GameObject> object) override;
    MemberAccess access;
    std::optional<NetValue> ConvertDataType(const std::string& json, const std::string& typeName) override;
    float FloatPrecisionLimit(float value, std::int32_t) override { return value; }

private:
    std::unique_lock<std::mutex> ServerIdLock();
    std::shared_ptr<ObjectDataDelivery> objectDataDelivery;  // received object data
    void AppendValue(float value, float scale);
    void AppendObject(const NetworkObject& object, Vector3 origin);

    Ref<MultiPlayer> owner;
};

}  // namespace Orvex::MP
