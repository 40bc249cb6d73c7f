/*
 * Applies messages about networked objects to their local copies. The handlers resolve the local
 * instance id through ReceivedObject and leave the object part undone when the object is gone. A
 * transform update is either written at once or stored as a start, a target and a reset blend
 * factor. A registration confirmation ties the local id to the server id and makes the object
 * ready to send changes, while a destroy confirmation removes the copy with its registry entries
 * and acknowledges that.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectDescription.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerTables.h"

#include <cmath>
#include <exception>

namespace Orvex::MP {

namespace {

constexpr const char* ReceiveTag = "MultiPlayer";

// The blend fields of one channel of the component.
struct ChannelFields {
    // These are references into the NetworkObject: a write changes the component even through a
    // const ChannelFields, and the struct must not outlive it.
    std::int32_t& latency;
    float& lerp;
    std::int32_t& divider;
    Vector3& prev;
    Vector3& next;
};

ChannelFields FieldsOf(NetworkObject& object, MultiPlayerSync::Channel channel) {
    switch (channel) {
        case MultiPlayerSync::Channel::Rotation:
            return {object.rotationLastLatency, object.rotationLerp, object.rotationLerpDivider,
                    object.rotationPrev, object.rotationNext};
        case MultiPlayerSync::Channel::Scale:
            return {object.scaleLastLatency, object.scaleLerp, object.scaleLerpDivider, object.scalePrev,
                    object.scaleNext};
        case MultiPlayerSync::Channel::Position:
            break;
    }
    // Position is returned after the switch, so every path returns a value.
    return {object.positionLastLatency, object.positionLerp, object.positionLerpDivider, object.positionPrev,
            object.positionNext};
}

// The axes a command carries, as flags x, y, z.
struct AxisSet {
    bool x, y, z;
};
AxisSet AxesOfCommand(MultiPlayerSync::Axes axes) {
    using A = MultiPlayerSync::Axes;
    switch (axes) {
        case A::XYZ:
            return {true, true, true};
        case A::XY:
            return {true, true, false};
        case A::XZ:
            return {true, false, true};
        case A::YZ:
            return {false, true, true};
        case A::X:
            return {true, false, false};
        case A::Y:
            return {false, true, false};
        case A::Z:
            return {false, false, true};
    }
    // Reached only for a value outside the enumeration, which then carries no axis.
    return {false, false, false};
}

// The command's name: the axis enumeration follows the order of the command tables.
std::string_view CommandOf(MultiPlayerSync::Channel channel, MultiPlayerSync::Axes axes) {
    // The enumerator is the index, so Axes and the tables must be reordered together. The name
    // serves only the log line of FiniteValue here; a mismatch would mislabel the message, not
    // move the object differently.
    const auto index = static_cast<std::size_t>(axes);
    switch (channel) {
        case MultiPlayerSync::Channel::Rotation:
            return MultiPlayerTables::commandsRotationXYZ[index];
        case MultiPlayerSync::Channel::Scale:
            return MultiPlayerTables::commandsScaleXYZ[index];
        case MultiPlayerSync::Channel::Position:
            break;
    }
    return MultiPlayerTables::commandsPositionXYZ[index];
}

}  // namespace

// Gives null both for an id that is not registered and for an entry whose component or game object
// is already gone. The result is a plain pointer without ownership, meant for use within the
// calling handler.
NetworkObject* SyncLayer::ReceivedObject(std::int32_t objectId) {
    const auto found = instanceList_NetworkObjectIndex.find(objectId);
    if (found == instanceList_NetworkObjectIndex.end()) return nullptr;
    NetworkObject* component = found->second.Get();
    if (component == nullptr || !component->gameObject()) return nullptr;
    return component;
}

bool SyncLayer::FiniteValue(std::int32_t objectId, std::string_view command, Vector3 value) {
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
    // emplace reports true only for a new pair of object and command, so a peer that keeps sending
    // NaN causes one log line and not one for each message.
    if (loggedNotFinite.emplace(objectId, std::string(command)).second)
        Log::Error(ReceiveTag, "{0} for object {1}: a value that is not finite; ignored", command, objectId);
    return false;
}

// Resets the blend without touching its start and target. A latency of 80 gives factor 0, while -1
// gives -999, the factor an immediate position or scale also sets.
void SyncLayer::ApplyRemoteLatency(Channel channel, std::int32_t objectId, std::int32_t latencyMs) {
    NetworkObject* object = ReceivedObject(objectId);
    if (object == nullptr) return;
    const ChannelFields fields = FieldsOf(*object, channel);
    fields.latency = latencyMs;
    fields.lerp = latencyMs == -1 ? -999.0f : 0.0f;
    fields.divider = 1;
}

void SyncLayer::ApplyRemoteActive(std::int32_t objectId, bool active) {
    if (NetworkObject* object = ReceivedObject(objectId)) object->gameObject()->SetActive(active);
}

// Only a command with all three axes can be written at once; a partial one is stored for blending
// even when immediate is set.
void SyncLayer::ApplyRemoteTransform(Channel channel, Axes axes, std::int32_t objectId, Vector3 components,
                                     bool immediate) {
    NetworkObject* object = ReceivedObject(objectId);
    if (object == nullptr) return;
    const AxisSet carried = AxesOfCommand(axes);
    // Only the carried axes come from the peer; the others are zeros the dispatcher filled in.
    const Vector3 received(carried.x ? components.x : 0.0f, carried.y ? components.y : 0.0f,
                           carried.z ? components.z : 0.0f);
    // Checked after the mask, so a non-finite number on an axis the command does not carry cannot
    // reject the update.
    if (!FiniteValue(objectId, CommandOf(channel, axes), received)) return;

    Transform& transform = *object->gameObject()->TransformPtr();
    const bool world = object->specs->useWorldPositionRotation();
    const ChannelFields fields = FieldsOf(*object, channel);
    // A lambda and not a stored value: the immediate path needs the state after its write, the
    // blended path the state before.
    const auto current = [&] {
        switch (channel) {
            case Channel::Rotation:
                return ObjectDescription::PositiveEulerDegrees(NetworkObjectRotation(*object));
            case Channel::Scale:
                return NetworkObjectScale(*object);
            case Channel::Position:
                break;
        }
        return NetworkObjectPosition(*object, true);
    };

    if (axes == Axes::XYZ && immediate) {
        switch (channel) {
            case Channel::Position:
                fields.lerp = -999.0f;
                fields.divider = 1;
                if (world) {
                    const MultiPlayer* mp = owner.Get();
                    // World positions arrive without the local floating-origin offset: a received
                    // x of 1000 with an offset of 900 puts the transform at 100.
                    transform.SetPosition(received - (mp != nullptr ? mp->FloatingOriginClient : Vector3()));
                } else {
                    transform.SetLocalPosition(received);
                }
                break;
            case Channel::Rotation:  // the factor and divider keep their values
                if (world) {
                    transform.SetRotation(Quaternion::Euler(received.x, received.y, received.z));
                } else {
                    transform.SetLocalRotation(Quaternion::Euler(received.x, received.y, received.z));
                }
                break;
            case Channel::Scale:
                fields.lerp = -999.0f;
                fields.divider = 1;
                transform.SetLocalScale(received);
                break;
        }
        // Read back from the object instead of copied from the message, so both ends hold the
        // state in the form current() gives. Equal ends leave no distance to blend.
        fields.next = fields.prev = current();
        return;
    }
    // With now at (1, 2, 3), an XZ command carrying 5 and 7 gives the target (5, 2, 7) and the
    // start (1, 2, 3).
    const Vector3 now = current();
    if (axes == Axes::XYZ) {
        fields.next = received;
    } else {
        // The axes not carried keep the object's current state, not the previous target.
        fields.next = Vector3(carried.x ? received.x : now.x, carried.y ? received.y : now.y,
                              carried.z ? received.z : now.z);
    }
    // The blend restarts from where the object is now, so an update that arrives in mid-blend does
    // not pull it back to the former start.
    fields.prev = now;
    fields.lerp = 0.0f;
    fields.divider = 1;
}

// The object's callbacks are asked before anything is stored; after a refusal or a failed change
// no pass runs.
void SyncLayer::ApplyRemoteSpecChange(std::int32_t objectId, const std::string& property,
                                      const NetValue& value) {
    NetworkObject* object = ReceivedObject(objectId);
    if (object == nullptr) return;
    const Ref<NetworkObject> ref(object);
    InspectorChange change;
    change.object = object->gameObject();
    change.component = Ref<Component>(ref);
    change.member = property;
    change.value = &value;
    if (!ChangeInspector(ref, change)) return;
    // Only settings open to the network are reached; a refusal or a value that does not convert is
    // logged once by the access layer.
    if (!access.ChangeProperty(*object, "specs", property, value)) return;
    // A changed setting can alter what the registry keeps: with a sync flag turned off,
    // RegisterComponent erases the tables of that part.
    SyncScene(object->gameObject());
}

// The request time goes first, which ends the retries of RegisterWaitingObjects. If the object has
// gone in the meantime, nothing is stored or acknowledged, and only the closing check runs.
void SyncLayer::ConfirmObjectRegistration(std::int32_t instanceId, std::int32_t serverObjectId) {
    if (NetworkObject* object = ReceivedObject(instanceId)) {
        instanceList_CreateRequestTime.erase(instanceId);
        object->objectServerId = serverObjectId;
        MapServerId(serverObjectId, instanceId);
        if (MultiPlayer* mp = owner.Get())
            mp->tcpNetworkPackage->CommandAdd("GameObject-New-Success", serverObjectId, instanceId);
        // Set only after the server id is stored and mapped, because ChangePass sends changes for
        // ready objects alone. Pending data and the start event follow in the ready state.
        object->ready = true;
        object->GameObjectDataPendingProcess();
        const Ref<NetworkObject> ref(object);
        if (const auto& onStart = object->specs->onStart()) onStart->Invoke(ref);
    }
    // The main or secondary object may have received its server id just now, which is what
    // AnnounceObjects waits for.
    CheckGameParameters();
}

void SyncLayer::ConfirmRemoteDestroy(std::int32_t serverObjectId, std::int32_t instanceId) {
    NetworkObject* object = ReceivedObject(instanceId);
    if (object == nullptr) return;
    // Fetched before the component is destroyed, since the game object is reached through it.
    const Ref<GameObject> go = object->gameObject();
    MP::SafeDestroy(Ref<Component>(Ref<NetworkObject>(object)));
    MP::SafeDestroy(go);
    // The server asked for the removal: the entries of the copy go without a "GameObject-Destroy".
    ForgetInstance(instanceId, false);
    if (MultiPlayer* mp = owner.Get())
        mp->tcpNetworkPackage->CommandAdd("GameObject-Destroy-Success", serverObjectId, instanceId);
}

}  // namespace Orvex::MP
