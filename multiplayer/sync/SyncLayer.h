#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/RemoteGameObjectInfo.h"
#include "multiplayer/sync/SpecialTimers.h"
#include "multiplayer/sync/StateSync.h"
#include "multiplayer/sync/XYZBooleans.h"
#include "multiplayer/sync/XYZWBooleans.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Component;
class Quaternion;
class Transform;

namespace Orvex::MP {

class ObjectDataDelivery;

class MultiPlayer;
class NetworkObject;
class ObjectSelector;

// The object synchronisation attached to the library component: the object registry, scene
// registration, the synchronisation step that sends what changed, the handlers of received object
// state, the server statistics, the floating-origin pair and the connection reset of the networked
// objects. Main thread only, but for ConvertDataType and FloatPrecisionLimit.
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
    // When each part of an object was last sent in full (milliseconds of the step's clock); an
    // object has a table only while it sends full data periodically.
    std::unordered_map<std::int32_t, std::map<std::string, std::int64_t, std::less<>>>
        instanceList_SendFullData;
    // The registry's index by instance id (the list above keeps the walk's order).
    std::unordered_map<std::int32_t, Ref<NetworkObject>> instanceList_NetworkObjectIndex;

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
    // One synchronisation step: every registered object this device is responsible for sends what
    // changed since it was last sent, then both queues go out. A failure inside the step is logged
    // and ends it before its end, so statusSyncUpdate stays false.
    void SyncUpdate() override;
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
    // Received object state. A command about an unknown, unregistered or destroyed object is dropped;
    // a value that is not finite is refused with one logged error per object and command. None throws.
    void ApplyRemoteSpecChange(std::int32_t objectId, const std::string& property,
                               const NetValue& value) override;
    void ApplyRemoteActive(std::int32_t objectId, bool active) override;
    void ApplyRemoteLatency(Channel channel, std::int32_t objectId, std::int32_t latencyMs) override;
    void ApplyRemoteTransform(Channel channel, Axes axes, std::int32_t objectId, Vector3 components,
                              bool immediate) override;
    void ConfirmRemoteDestroy(std::int32_t serverObjectId, std::int32_t instanceId) override;
    void ConfirmObjectRegistration(std::int32_t instanceId, std::int32_t serverObjectId) override;

    // The shared frame: with `floatingOriginExclude` the position exchanged with the server (local
    // for a parented object in local coordinates, else world plus FloatingOriginClient); without
    // it the untranslated world or local position.
    Vector3 NetworkObjectPosition(const NetworkObject& object, bool floatingOriginExclude) const;
    Quaternion NetworkObjectRotation(const NetworkObject& object) const;
    Vector3 NetworkObjectScale(const NetworkObject& object) const;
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
    // The value cut toward zero to `decimals` decimals (-1: floatPrecisionLimit); a count outside
    // 0 to 7 uses the nearest of them, with one logged error.
    float FloatPrecisionLimit(float value, std::int32_t decimals) override;
    // The decimals an object compares with: -1 (any negative) is floatPrecisionLimit; outside 0 to 7
    // the nearest of them, with one logged error per object.
    std::int32_t PrecisionOf(std::int32_t decimals, std::int32_t instanceId);

    // The second gate: queues through `commandAdd` the one command of `commands` that covers the
    // axes whose truncated values differ from the last sent ones and are switched on; whether it
    // queued one. The full three-axis form also records its full-send time.
    using CommandAdd = std::function<void(std::string_view command, std::int32_t objectId, NetValue value)>;
    bool NotEqualVector3DecimalPrecision_NetworkPackageAdd(const CommandAdd& commandAdd,
                                                           std::int32_t objectId,
                                                           const std::array<std::string_view, 7>& commands,
                                                           float ax, float ay, float az, float bx, float by,
                                                           float bz, const XYZBooleans& compareSettings,
                                                           std::int32_t floatPrecision);
    bool NotEqualQuaternionDecimalPrecision_NetworkPackageAdd(
        const CommandAdd& commandAdd, std::int32_t objectId, const std::array<std::string_view, 15>& commands,
        float ax, float ay, float az, float aw, float bx, float by, float bz, float bw,
        const XYZWBooleans& compareSettings, std::int32_t floatPrecision);
    // Full-data times and single-member throttles, on the step's millisecond clock.
    void SetSendFullData(std::int32_t instanceId, std::string_view type);
    bool CheckSendFullData(std::int32_t instanceId, std::string_view type, std::int64_t checkMs) const;
    void SetSpecialTimer(std::int32_t instanceId, std::string_view key) {
        specialTimers.SetSpecialTimer(instanceId, key);
    }
    bool CheckSpecialTimer(std::int32_t instanceId, std::string_view key, std::int64_t checkMs) const {
        return specialTimers.CheckSpecialTimer(instanceId, key, checkMs);
    }
    // The throttles' clock (steady milliseconds unless replaced), shared by every throttle of the step.
    SpecialTimers specialTimers;
    StateSync stateSync{access, specialTimers};
    // A "Dummy-Command" is owed after a step that sent something.
    bool syncUpdateNextPackageDummySend = false;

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
    // Steps of the synchronisation step.
    // Where the step finds one object's entries: pointers into the registry's tables, taken once
    // per change of the registry (table nodes stay put while other keys come and go).
    struct StepSlots {
        std::int32_t k = 0;
        Ref<GameObject> object;
        Ref<NetworkObject>* component = nullptr;
        std::string* name = nullptr;
        Ref<Transform>* parent = nullptr;
        std::int32_t* parentHash = nullptr;
        bool* active = nullptr;
        bool* syncActive = nullptr;
        std::int32_t* activeHash = nullptr;
        Vector3* position = nullptr;
        std::int32_t* positionHash = nullptr;
        Vector3* rotation = nullptr;
        std::int32_t* rotationHash = nullptr;
        Vector3* scale = nullptr;
        std::int32_t* scaleHash = nullptr;
        bool fullTable = false;
        bool states = false;  // a rigid body or a spline follower is registered
    };
    StepSlots SlotsOf(std::int32_t k, const Ref<GameObject>& object);
    bool StepObject(MultiPlayer& mp, const StepSlots& slots, bool& changed);
    void StepTransformParts(MultiPlayer& mp, const StepSlots& slots, NetworkObject& component, bool& changed);
    // Moves on with every change of the registry's keys; the step's slots are rebuilt after one.
    std::uint64_t registryVersion = 0;
    std::uint64_t slotsVersion = ~std::uint64_t{0};
    std::vector<StepSlots> _SyncUpdate_Slots;
    void StepEnd(MultiPlayer& mp, bool changed);
    void ForgetStepState(std::int32_t instanceId);
    // Drops every entry of the object; with `queueDestroy` a known server id is told "GameObject-Destroy".
    void ForgetInstance(std::int32_t instanceId, bool queueDestroy);
    // The object of a received command: registered, alive and with its component; else none.
    NetworkObject* ReceivedObject(std::int32_t objectId);
    // False (after one logged error per object and command) when a received value is not finite.
    bool FiniteValue(std::int32_t objectId, std::string_view command, Vector3 value);
    std::vector<std::int32_t> _SyncUpdate_Stats;        // L, reused
    std::vector<StateSync::Queued> _SyncUpdate_States;  // reused
    std::unordered_set<std::int32_t> loggedPrecision;
    std::unordered_set<std::int32_t> loggedStepFailures;
    std::set<std::pair<std::int32_t, std::string>> loggedNotFinite;
    std::shared_ptr<ObjectDataDelivery> objectDataDelivery;  // received object data
    void AppendValue(float value, float scale);
    void AppendObject(const NetworkObject& object, Vector3 origin);

    Ref<MultiPlayer> owner;
};

}  // namespace Orvex::MP
