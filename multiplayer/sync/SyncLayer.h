#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Component;
class Transform;

namespace Orvex::MP {

class ObjectDataDelivery;

class MultiPlayer;
class NetworkObject;
class ObjectSelector;

// The object synchronisation attached to the library component: the object registry, the server
// statistics, the floating-origin pair and the connection reset of the networked objects.
// Operations of later steps (scene registration, sending, applying received state) do nothing yet.
// Main thread only, but for ConvertDataType and FloatPrecisionLimit.
class SyncLayer : public MultiPlayerSync {
public:
    explicit SyncLayer(Ref<MultiPlayer> owner);
    ~SyncLayer() override;

    // The registry: every registered networked object by instance id, in registration order, and
    // the server's ids of those it knows. The other tables hold what was last handled or sent of
    // each registered object, by instance id.
    std::vector<std::pair<std::int32_t, Ref<GameObject>>> instanceList;
    std::vector<std::pair<std::int32_t, Ref<NetworkObject>>> instanceList_NetworkObject;
    std::map<std::int32_t, std::int32_t> instanceList_ServerId2InstanceId;
    std::unordered_map<std::int32_t, std::int32_t> instanceList_InstanceId2ServerId;
    std::unordered_map<std::int32_t, std::int64_t> instanceList_CreateRequestTime;  // whole UTC seconds
    std::unordered_map<std::int32_t, std::string> instanceList_SyncName;
    std::unordered_map<std::int32_t, Ref<Transform>> instanceList_SyncParent;
    std::unordered_map<std::int32_t, std::int32_t> hashCode_instanceList_SyncParent;
    std::unordered_map<std::int32_t, bool> instanceList_Active;
    std::unordered_map<std::int32_t, bool> instanceList_SyncActive;
    std::unordered_map<std::int32_t, std::int32_t> hashCode_instanceList_SyncActive;
    std::unordered_map<std::int32_t, Vector3> instanceList_SyncPosition;
    std::unordered_map<std::int32_t, std::int32_t> hashCode_instanceList_SyncPosition;
    std::unordered_map<std::int32_t, Vector3> instanceList_SyncRotation;
    std::unordered_map<std::int32_t, std::int32_t> hashCode_instanceList_SyncRotation;
    std::unordered_map<std::int32_t, Vector3> instanceList_SyncScale;
    std::unordered_map<std::int32_t, std::int32_t> hashCode_instanceList_SyncScale;
    std::unordered_map<std::int32_t, Ref<Component>> instanceList_SyncRigidbody;
    std::unordered_map<std::int32_t, std::int64_t> hashCode_instanceList_SyncRigidbody;
    std::unordered_map<std::int32_t, std::map<std::string, std::int64_t>>
        hashCode_instanceList_SyncRigidbody_;
    std::unordered_map<std::int32_t, Ref<Component>> instanceList_SyncSplineController;
    std::unordered_map<std::int32_t, std::int64_t> hashCode_instanceList_SyncSplineController;
    std::unordered_map<std::int32_t, std::map<std::string, std::int64_t>>
        hashCode_instanceList_SyncSplineController_;
    std::unordered_map<std::int32_t, std::map<std::string, std::int64_t>> instanceList_SyncSpecialTimer;
    std::unordered_map<std::int32_t, std::map<std::string, std::int64_t>> instanceList_SendFullData;

    // The selectors of the scene, in list order, and the pass's scratch lists (object and the first
    // selector that entered it), reused by every pass.
    std::vector<Ref<ObjectSelector>> multiplayerObjectSelectors;
    // The player's own objects the scene offers: template object or asset reference with its entry,
    // first entry first (name and GUID lookups take the first match), and the remote assets.
    std::vector<std::pair<Ref<GameObject>, LocalGameObjectInfo>> dynamicMultiplayerLocalGameObjects;
    std::vector<std::pair<std::shared_ptr<AssetReference>, LocalAssetReferenceGameObjectInfo>>
        dynamicMultiplayerLocalAssetReferenceGameObjects;
    std::vector<RemoteGameObjectInfo> dynamicMultiplayerRemoteAssets;
    std::vector<std::pair<Ref<GameObject>, Ref<ObjectSelector>>> _SyncScene_AddInstanceList;
    std::vector<std::pair<Ref<GameObject>, Ref<ObjectSelector>>> _SyncScene_RemoveInstanceList;
    // More scratch of the matching: the candidates in path order with their paths (computed once
    // per pass), and the instance ids that each list holds.
    std::vector<Ref<GameObject>> _SyncScene_Candidates;
    std::vector<std::string> _SyncScene_CandidatePaths;
    std::unordered_set<std::int32_t> _SyncScene_AddIds;
    std::unordered_set<std::int32_t> _SyncScene_RemoveIds;
    // Applies the selector's child rule below `go`, into the scratch lists.
    void ChildrenSelector(const GameObject& go, const ObjectSelector& selector, bool recursive);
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
    // The settings refresh: selector subscriptions, game name and version, codec limits, the
    // re-registration of selector-managed objects and the codecs' float precision.
    void ReapplySettings() override;
    void OnValidate() { ReapplySettings(); }
    // Re-registers the objects that selectors manage, then the housekeeping.
    void LocalObjectsCheck();
    // Whether the main and secondary objects (or their absence) were announced in this session;
    // reset with the remembered ids by the connection reset.
    bool _mainNetworkObject_SendServer = false;
    bool _secondaryNetworkObject_SendServer = false;
    void SendServerStats(bool includeCamera, std::int32_t serverObjectId,
                         const std::vector<std::int32_t>* serverObjectIds) override;
    void SyncUpdate() override {}
    // The routine timer's walk, once a second: only after a synchronisation step failed.
    void RetryPendingRegistrations() override;
    // Gives every registered object whose creation request has waited more than 4 s a pass of its
    // own, in registration order; the pass drops a request unanswered for 10 s, so the next scene
    // pass makes it again.
    void RegisterWaitingObjects();
    void SyncScene(Ref<GameObject> referenceGameObject) override;
    // Brings the two sides of every player, team, channel and volume link into agreement and
    // announces the main and secondary objects once per session.
    void CheckGameParameters() override;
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
    // Steps of the scene pass.
    void MatchSelectors(const Ref<GameObject>& reference);
    void AttachSelected();
    void RegistrationPass(const Ref<GameObject>& reference);
    void RegisterComponent(NetworkObject& component, std::int64_t now);
    void CreationRequest(NetworkObject& component, std::int32_t id, std::int64_t now);
    void ChangePass();
    void ExclusionStep();
    bool SendsState(const NetworkObject& component) const;
    void AnnounceObjects();
    void RepairPlayerLinks();
    void RepairVolumeLinks();
    std::unique_lock<std::mutex> ServerIdLock();
    std::shared_ptr<ObjectDataDelivery> objectDataDelivery;  // received object data
    void AppendValue(float value, float scale);
    void AppendObject(const NetworkObject& object, Vector3 origin);

    Ref<MultiPlayer> owner;
};

}  // namespace Orvex::MP
