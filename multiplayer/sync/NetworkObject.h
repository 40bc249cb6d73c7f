#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/DescriptionInputs.h"
#include "multiplayer/sync/NetworkObjectSpecs.h"
#include "multiplayer/sync/TypeConverter.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class GameObject;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayer;
class NetworkObjectConfig;
struct PlayerInfo;
struct StopSyncCollider;
struct TriggerCollider;

// The component that makes one scene object networked: its identity towards the session server,
// its owner, its synchronisation settings and config, the volumes it is inside, and the smooth following of
// received state.
//
// - Each frame, while the library's player is ready and this device receives the object (the
//   who-blends rule in `Blends`), it blends position, rotation and scale from the previous towards
//   the last received value at k = 1000 / latency (integer division) per second of frame time.
//   The step allocates nothing; a latency below -1 (a peer's value) reads as -1, and a target that
//   is not finite is never written to the transform.
// - Contacts with the session's trigger and stop-synchronisation volumes are reported to the
//   server on TCP whatever the object's transport.
// - A change of its own synchronisation settings re-validates it.
class NetworkObject : public Behaviour {
public:
    NetworkObject();
    ~NetworkObject() override;

    // Identity and owner.
    std::string playerClientId;
    std::int32_t playerServerId = -1;
    std::int32_t objectClientId = 0;
    std::int32_t objectServerId = -1;
    bool ready = false;
    NetworkObjectSourceType sourceType = NetworkObjectSourceType::None;
    Ref<GameObject> sourceGameObject;
    std::shared_ptr<AssetReference> sourceAssetReferenceGameObject;
    // Volumes.
    bool currentStopSyncCollider = false;
    bool currentStopSyncCollider_LastSend = false;
    std::vector<std::shared_ptr<StopSyncCollider>> detectStopSyncColliderList;
    std::vector<std::shared_ptr<TriggerCollider>> detectTriggerColliderList;
    // Registration.
    bool processSyncScene = false;
    bool processGameObject = false;
    bool objectSelectorStatus = false;
    Ref<Behaviour> objectSelector;  // the object selector that matched the object

    // The shared synchronisation settings the object is connected to. Writing stores a different value (a
    // destroyed config counts as none), then always re-applies the connection of `specs`.
    Ref<NetworkObjectConfig> config() const;
    void config(Ref<NetworkObjectConfig> value);

    // The object's own synchronisation settings, owned by the component.
    const std::shared_ptr<NetworkObjectSpecs> specs = std::make_shared<NetworkObjectSpecs>();

    // The game's veto over received member changes: (object, component type, member name, value).
    // Callbacks are added and removed from any thread; `InspectorCallbacks` hands a snapshot.
    using InspectorCallback =
        std::function<bool(Ref<NetworkObject>, const std::string&, const std::string&, const NetValue&)>;
    std::uint64_t AddInspectorChange(InspectorCallback callback);
    void RemoveInspectorChange(std::uint64_t id);
    std::vector<InspectorCallback> InspectorCallbacks() const;

    OrderedJson sendPrevGameObjectData = OrderedJson::object();
    // What sendPrevGameObjectData's always-present part was last built from (the change pass).
    DescriptionInputs sendPrevInputs;
    std::shared_ptr<PlayerInfo> playerInfoReference;

    // Blending, one set per channel; Prev/Next positions in the session's shared frame, rotations
    // as Euler degrees.
    std::int32_t positionLastLatency = -1;
    float positionLerp = -999.0f;
    std::int32_t positionLerpDivider = 1;
    Vector3 positionPrev;
    Vector3 positionNext;
    std::int32_t rotationLastLatency = -1;
    float rotationLerp = -999.0f;
    std::int32_t rotationLerpDivider = 1;
    Vector3 rotationPrev;
    Vector3 rotationNext;
    std::int32_t scaleLastLatency = -1;
    float scaleLerp = -999.0f;
    std::int32_t scaleLerpDivider = 1;
    Vector3 scalePrev;
    Vector3 scaleNext;

    std::int32_t instanceId = 0;
    OrderedJson serverData = OrderedJson::object();
    std::string source = "Static";

    // Object data: named values shared with the other devices, in insertion order. Changes need the
    // privilege (owner, game manager or session owner); while the object is not ready they are kept
    // pending and sent by GameObjectDataPendingProcess. Readers never fail. Main thread only.
    using DataStore = std::vector<std::pair<std::string, NetValue>>;
    DataStore gameObjectData;                                         // the local mirror
    DataStore gameObjectDataCache;                                    // staged from the received packet
    std::vector<std::string> gameObjectDataCacheNew;                  // keys the packet announced as new
    std::vector<std::pair<std::string, bool>> gameObjectDataPending;  // true: a set, false: a removal
    bool gameObjectDataPendingClear = false;
    bool GameObjectDataCheckPrivilege();
    bool GameObjectDataSet(const std::string& name, NetValue data);
    bool GameObjectDataRemove(const std::string& name);
    bool GameObjectDataClear();
    void GameObjectDataPendingProcess();
    bool GameObjectDataCheck(const std::string& name) const;
    std::optional<ValueType> GameObjectDataGetType(const std::string& name) const;  // none: missing or null
    bool GameObjectDataGet(const std::string& name, NetValue& data, std::optional<ValueType>& type) const;
    NetValue GameObjectDataGet(const std::string& name) const;  // a boxed false when missing
    template <class T>
    T GameObjectDataGet(const std::string& name) const;  // T's default when missing or not convertible
    const NetValue* GameObjectDataFind(const std::string& name) const;

    // Validation: drops a selector-added object's own config, re-applies the connection, marks the
    // object for processing and, with onChangeSyncScene while the player is ready, asks for the
    // scene registration of this object.
    void OnValidate();
    // Validation, then the scene registration of this object whatever onChangeSyncScene says.
    void SyncScene();
    // True when the library's component exists and the server has accepted the local player.
    bool FindMultiPlayer();
    // Asks the server for the object's whole state again ("GameObject-ReadAll" on TCP).
    void ServerReadAll();
    // Whether this device receives (and so blends) the object's state.
    bool Blends(const MultiPlayer& multiPlayer) const;
    // One frame of blending with an explicit frame time (the frame step passes Time::deltaTime()).
    void BlendStep(const MultiPlayer& multiPlayer, float frameTime);
    // The connection reset: when a connection starts (networkProblem true) and when it ends.
    void ResetForConnection(bool networkProblem);

    // The engine's trigger reports: a contact (new or continued) and its end.
    void OnTriggerEnter(Ref<Physics::Collider> other) override { VolumeContact(other); }
    void OnTriggerStay(Ref<Physics::Collider> other) override { VolumeContact(other); }
    void OnTriggerExit(Ref<Physics::Collider> other) override { VolumeLeft(other); }
    void VolumeContact(const Ref<Physics::Collider>& collider);
    void VolumeLeft(const Ref<Physics::Collider>& collider);

    static void Reflect(TypeBuilder<NetworkObject>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool GameObjectDataReady();
    MultiPlayer* Library();  // the cached library component, for this call only

    Ref<NetworkObjectConfig> _config;
    Ref<MultiPlayer> library;
    Event<>::Id specsListener = 0;
    mutable std::mutex inspectorLock;
    std::vector<std::pair<std::uint64_t, InspectorCallback>> inspectorCallbacks;
    std::uint64_t nextInspectorId = 1;
};

template <class T>
T NetworkObject::GameObjectDataGet(const std::string& name) const {
    const NetValue* value = GameObjectDataFind(name);
    if (value == nullptr || std::holds_alternative<std::monostate>(*value)) return T{};
    try {
        Result<T> converted = TypeConverter::ConvertToType<T>(*value);
        return converted ? std::move(converted).Value() : T{};
    } catch (const std::exception&) {
        return T{};  // a reader never fails: whatever does not convert reads as the default
    }
}

}  // namespace Orvex::MP
