#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "multiplayer/transport/InspectorChange.h"
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Component;
class GameObject;

namespace Orvex::MP {

class NetworkObject;

// What the transport asks of object synchronisation: the object registry, the appliers of remote
// changes and the synchronisation steps. The synchronisation layer implements it and attaches
// itself to the component; while none is attached there are no registered objects and these calls
// do nothing. Main thread unless a member says otherwise.
class MultiPlayerSync {
public:
    enum class Channel { Position, Rotation, Scale };
    enum class Axes { XYZ, XY, XZ, YZ, X, Y, Z };  // the order of the axis command tables

    virtual ~MultiPlayerSync() = default;

    // Settings and steps.
    virtual void ReapplySettings() = 0;
    virtual void SendServerStats(bool includeCamera, std::int32_t serverObjectId,
                                 const std::vector<std::int32_t>* serverObjectIds) = 0;
    virtual void SyncUpdate() = 0;
    virtual void SyncScene(Ref<GameObject> root) = 0;  // empty: the whole scene
    virtual void CheckGameParameters() = 0;
    virtual void RemoveInstanceId(std::int32_t instanceId) = 0;
    // The reset of every networked object of the scene when a connection starts (networkProblem
    // true) and when it ends; posted to the main thread with the connection reset.
    virtual void ResetNetworkObjects(bool networkProblem) { (void)networkProblem; }
    // Once a second from the routine timer: the registration pass for own objects whose create
    // request has waited too long (nothing while synchronisation steps succeed).
    virtual void RetryPendingRegistrations() {}

    // The object registry.
    virtual Ref<GameObject> GetObjectById(std::int32_t instanceId) = 0;
    virtual std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverObjectId) = 0;
    virtual std::optional<std::int32_t> ServerIdOfInstanceId(std::int32_t instanceId) = 0;
    virtual Ref<NetworkObject> NetworkObjectOf(std::int32_t instanceId) = 0;

    // Remote changes.
    virtual void CreateObject(std::int32_t serverObjectId, const nlohmann::json& description) = 0;
    virtual void ApplyRemoteSpecChange(std::int32_t objectId, const std::string& property,
                                       const NetValue& value) = 0;
    virtual void ApplyRemoteActive(std::int32_t objectId, bool active) = 0;
    virtual void ApplyRemoteLatency(Channel channel, std::int32_t objectId, std::int32_t latencyMs) = 0;
    // Only the components of `axes` are read from `components`; immediate (XYZ only) moves at once.
    virtual void ApplyRemoteTransform(Channel channel, Axes axes, std::int32_t objectId, Vector3 components,
                                      bool immediate) = 0;
    virtual void ConfirmRemoteDestroy(std::int32_t serverObjectId, std::int32_t instanceId) = 0;
    virtual void ConfirmObjectRegistration(std::int32_t instanceId, std::int32_t serverObjectId) = 0;
    virtual void GameObjectNetworkData_Rigidbody_MultiSetData(Ref<NetworkObject> object,
                                                              const nlohmann::json& members) = 0;
    virtual void GameObjectNetworkData_SplineController_MultiSetData(Ref<NetworkObject> object,
                                                                     const nlohmann::json& members) = 0;
    virtual void ChangeProperty(Ref<Component> component, const std::string& member,
                                const NetValue& value) = 0;
    virtual void SafeDestroy(Ref<GameObject> object) = 0;
    // The object's change-veto hook on a peer's change to one of its components' members; true
    // (apply it) when the object has no hook.
    virtual bool ChangeInspector(Ref<NetworkObject> object, const InspectorChange& change) {
        (void)object;
        (void)change;
        return true;
    }

    // Any thread: a value's JSON text read as the named type; nothing when it does not convert.
    virtual std::optional<NetValue> ConvertDataType(const std::string& json, const std::string& typeName) = 0;
    // Any thread: the float cut to `decimals` (-1: the precision setting).
    virtual float FloatPrecisionLimit(float value, std::int32_t decimals) = 0;
};

}  // namespace Orvex::MP
