/*
 * Runs one synchronisation step: it compares each registered object with what was last sent and
 * queues commands for the differences. SyncUpdate walks cached slots, StepObject handles name,
 * parent, active state and physics states, StepTransformParts handles position, rotation and
 * scale, and StepEnd sends stats and drains the queues. The stored hashes act as the first gate
 * and double as markers, where 0 asks for a full send and -1 for a fresh comparison. Slots point
 * straight into the registry maps, so they hold only while registryVersion equals slotsVersion.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectDescription.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerTables.h"

#include <exception>

namespace Orvex::MP {

namespace {

constexpr const char* UpdateTag = "MultiPlayer";

// The hash of a part that is forced in full (0) and the one that forces the second gate (-1).
constexpr std::int32_t ForceFull = 0;
constexpr std::int32_t ForceCompare = -1;

// Looks an entry up without creating one. A null result means that the object does not have this
// part, and the step then leaves the part out.
template <class Map>
typename Map::mapped_type* EntryOf(Map& map, std::int32_t id) {
    const auto found = map.find(id);
    return found != map.end() ? &found->second : nullptr;
}

// A root object gives 0. Moving an object from a parent with id 12 to the root is therefore seen
// as 12 against 0.
std::int32_t StepParentHash(const Transform& transform) {
    const Transform* parent = transform.parent().Get();
    const GameObject* parentObject = parent != nullptr ? parent->gameObject().Get() : nullptr;
    return parentObject != nullptr ? parentObject->GetInstanceID() : 0;
}

XYZBooleans StepAxesOf(const SpecAxes& axes) {
    return axes ? *axes : XYZBooleans{};
}

}  // namespace

// The status stays false from here until StepEnd sets it, so it also stays false when the owner is
// gone or an object fails. Both flags and the stats list start afresh in each step.
void SyncLayer::SyncUpdate() {
    statusSyncUpdate = false;
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return;
    _SyncUpdate_Stats.clear();
    bool changed = false;
    if (mp->syncGameObject) {
        // The slots are a copy of the list, so a removal during the walk (by the step or by a
        // listener) does not disturb it; their capacity is kept from step to step.
        if (slotsVersion != registryVersion) {
            _SyncUpdate_Slots.clear();
            for (const auto& [k, object] : instanceList) _SyncUpdate_Slots.push_back(SlotsOf(k, object));
            slotsVersion = registryVersion;
        }
        // Once the registry has changed, the cached pointers may no longer fit. The rest of the
        // walk then builds slots per object and passes over ids that have been removed, and the
        // next step rebuilds the cache.
        for (const StepSlots& cached : _SyncUpdate_Slots) {
            if (registryVersion == slotsVersion) {
                if (!StepObject(*mp, cached, changed)) return;  // failed: the end is not reached
                continue;
            }
            // The registry changed during this walk: this object's entries are looked up again.
            if (!instanceList_NetworkObjectIndex.contains(cached.k)) continue;
            if (!StepObject(*mp, SlotsOf(cached.k, cached.object), changed)) return;
        }
    }
    StepEnd(*mp, changed);
}

// Collects the map entries of one object so that the step needs no lookups for them. Hash entries
// are made on demand and start at 0, which for position, rotation and scale means that the first
// send is a full one. Making them can insert while earlier slots already point into the same maps,
// so those maps must keep their elements in place on insertion.
SyncLayer::StepSlots SyncLayer::SlotsOf(std::int32_t k, const Ref<GameObject>& object) {
    StepSlots slots;
    slots.k = k;
    slots.object = object;
    slots.component = EntryOf(instanceList_NetworkObjectIndex, k);
    slots.name = EntryOf(instanceList_SyncName, k);
    slots.parent = EntryOf(instanceList_SyncParent, k);
    if (slots.parent != nullptr) slots.parentHash = &hashCode_instanceList_SyncParent[k];
    slots.active = EntryOf(instanceList_Active, k);
    slots.syncActive = EntryOf(instanceList_SyncActive, k);
    if (slots.syncActive != nullptr) slots.activeHash = &hashCode_instanceList_SyncActive[k];
    slots.position = EntryOf(instanceList_SyncPosition, k);
    if (slots.position != nullptr) slots.positionHash = &hashCode_instanceList_SyncPosition[k];
    slots.rotation = EntryOf(instanceList_SyncRotation, k);
    if (slots.rotation != nullptr) slots.rotationHash = &hashCode_instanceList_SyncRotation[k];
    slots.scale = EntryOf(instanceList_SyncScale, k);
    if (slots.scale != nullptr) slots.scaleHash = &hashCode_instanceList_SyncScale[k];
    slots.fullTable = instanceList_SendFullData.contains(k);
    slots.states = instanceList_SyncRigidbody.contains(k) || instanceList_SyncSplineController.contains(k);
    return slots;
}

// Returns false only when an exception was caught. An object that is dead, not ready or not to be
// sent counts as handled, and the walk goes on.
bool SyncLayer::StepObject(MultiPlayer& mp, const StepSlots& slots, bool& changed) {
    const std::int32_t k = slots.k;
    const Ref<GameObject>& objectRef = slots.object;
    if (!objectRef) {
        if (instanceList_InstanceId2ServerId.contains(k)) RemoveInstanceId(k);  // queues "GameObject-Destroy"
        return true;
    }
    const Ref<NetworkObject>* componentRef = slots.component;
    NetworkObject* component = componentRef != nullptr ? componentRef->Get() : nullptr;
    if (component == nullptr || !component->ready || !SendsState(*component)) return true;
    // The hook runs before anything is compared, so what a listener changes on the object goes out
    // in this same step. Exceptions from listeners end in the handlers below.
    try {
        // The game's per-step hook; most objects have none.
        if (const auto& onSyncUpdate = component->specs->onSyncUpdate();
            onSyncUpdate && (onSyncUpdate->ListenerCount() > 0 || onSyncUpdate->PersistentCount() > 0))
            onSyncUpdate->Invoke(*componentRef);
        GameObject* object = objectRef.Get();
        component = componentRef->Get();
        if (object == nullptr || component == nullptr) return true;  // the game's hook removed it
        if (registryVersion != slotsVersion && !instanceList_NetworkObjectIndex.contains(k)) return true;
        const NetworkObjectSpecs& specs = *component->specs;
        Transform& transform = *object->TransformPtr();

        if (slots.name != nullptr && *slots.name != object->name()) {
            mp.session().TcpCommandAdd("GameObject-Change", k,
                                       NetValue(JObject{ObjectDescription::RenameChange(*component)}));
            *slots.name = object->name();
            changed = true;
        }
        // The parent is compared by instance id. The object's server id also goes on the stats
        // list, which StepEnd sends after the walk.
        if (slots.parent != nullptr) {
            const std::int32_t current = StepParentHash(transform);
            if (current != *slots.parentHash) {
                _SyncUpdate_Stats.push_back(component->objectServerId);
                DescriptionContext context;
                context.floatingOriginClient = mp.FloatingOriginClient;
                mp.session().TcpCommandAdd(
                    "GameObject-Change", k,
                    NetValue(JObject{ObjectDescription::ReparentChange(*component, context)}));
                *slots.parentHash = current;
                *slots.parent = transform.parent();
                changed = true;
            }
        }
        // A deactivated object gives up its collider lists, and the peers are told once, because
        // an emptied list no longer passes the test.
        if (!object->activeSelf()) {
            if (!component->detectTriggerColliderList.empty()) {
                component->detectTriggerColliderList.clear();
                mp.session().TcpCommandAdd("GameObject-Trigger-Clear", k, false);
                changed = true;
            }
            if (!component->detectStopSyncColliderList.empty()) {
                component->detectStopSyncColliderList.clear();
                component->currentStopSyncCollider = false;
                // False now against true as last sent counts as a change, so the stop-sync test
                // below forces a full send in this very step.
                component->currentStopSyncCollider_LastSend = true;
                mp.session().TcpCommandAdd("GameObject-Stop-Sync-Clear", k, false);
                changed = true;
            }
        }
        const auto mark = [&](std::int32_t marker) {
            for (std::int32_t* hash :
                 {slots.activeHash, slots.positionHash, slots.rotationHash, slots.scaleHash})
                if (hash != nullptr) *hash = marker;
        };
        // Both entering and leaving a stop-sync volume force one full send. On entering, the final
        // state still goes out in this step, and from the next step on the two flags agree and the
        // object returns early.
        if (component->currentStopSyncCollider != component->currentStopSyncCollider_LastSend) {
            component->currentStopSyncCollider_LastSend = component->currentStopSyncCollider;
            mark(ForceFull);
        } else if (component->currentStopSyncCollider) {
            return true;  // inside a stop-sync volume: nothing more until it leaves
        }
        const bool activeSelf = object->activeSelf();
        if (slots.active != nullptr && *slots.active != activeSelf) {
            // A marker of -1 gets the transform parts past their hash gate but not past the
            // precision test, so after a toggle only real differences are sent. A marker of 0
            // would send all of them in full.
            mark(ForceCompare);
            if (std::int64_t* hash = EntryOf(hashCode_instanceList_SyncRigidbody, k)) *hash = ForceCompare;
            if (std::int64_t* hash = EntryOf(hashCode_instanceList_SyncSplineController, k))
                *hash = ForceCompare;
            stateSync.MarkActiveToggled(k);
        }
        if (slots.active != nullptr) {
            *slots.active = activeSelf;
        } else {
            // The slot has no pointer to write through here, so the entry is created in the map.
            // Raising the version also makes the rest of this walk look its entries up again.
            instanceList_Active[k] = activeSelf;
            ++registryVersion;  // the next step's slots see the new entry
        }

        const bool reliable = specs.transportType() == TransportType::Relible;
        const std::int32_t fullMs = specs.sendFullData();
        if (slots.syncActive != nullptr) {
            std::int32_t& hash = *slots.activeHash;
            // The periodic refresh needs both an entry in the full-data table and an interval of
            // at least 1; 0 or less turns it off. It has to come before the comparison, because it
            // works by resetting the hash.
            if (slots.fullTable && fullMs >= 1 && CheckSendFullData(k, "GameObject-Active", fullMs))
                hash = ForceFull;
            if (hash != SyncHash::Bool(activeSelf)) {
                _SyncUpdate_Stats.push_back(component->objectServerId);
                if (reliable) {
                    mp.session().TcpCommandAdd("GameObject-Active", k, activeSelf);
                } else {
                    mp.session().UdpCommandAdd("GameObject-Active", k, activeSelf);
                }
                if (slots.fullTable && fullMs >= 1) SetSendFullData(k, "GameObject-Active");
                hash = SyncHash::Bool(activeSelf);
                *slots.syncActive = activeSelf;
                changed = true;
            }
        }
        StepTransformParts(mp, slots, *component, changed);
        if (slots.states) {
            _SyncUpdate_States.clear();
            if (stateSync.Step(k, k, reliable, _SyncUpdate_States)) {
                changed = true;
                // The hashes are copied back only for parts that are still registered, since the
                // index operator would otherwise create an entry for a part the object does not
                // have.
                if (const auto hash = stateSync.RigidbodyHash(k);
                    hash && instanceList_SyncRigidbody.contains(k))
                    hashCode_instanceList_SyncRigidbody[k] = *hash;
                if (const auto hash = stateSync.FollowerHash(k);
                    hash && instanceList_SyncSplineController.contains(k))
                    hashCode_instanceList_SyncSplineController[k] = *hash;
            }
            // Each queued state carries its own choice of TCP or UDP. The list is shared by all
            // objects and emptied before each use, so its values can be moved out.
            for (StateSync::Queued& queued : _SyncUpdate_States) {
                if (queued.reliable) {
                    mp.session().TcpCommandAdd(std::string(queued.command), queued.objectId,
                                               std::move(queued.value));
                } else {
                    mp.session().UdpCommandAdd(std::string(queued.command), queued.objectId,
                                               std::move(queued.value));
                }
            }
        }
        return true;
    } catch (const std::exception& error) {
        // Inserting the id succeeds only the first time, so an object that fails in every step is
        // logged once, until ForgetStepState drops the id.
        if (loggedStepFailures.insert(k).second)
            Log::Error(UpdateTag, "SyncUpdate: {0} failed: {1}", GetHierarchyPath(*objectRef, true),
                       error.what());
    } catch (...) {
        if (loggedStepFailures.insert(k).second)
            Log::Error(UpdateTag, "SyncUpdate: {0} failed",
                       objectRef ? GetHierarchyPath(*objectRef, true) : "");
    }
    // This ends the whole step: later objects are not visited and StepEnd does not run, so no
    // stats are sent and the queues are not drained by this step.
    return false;
}

// Runs the same gate for up to three parts. The value to send is passed as a function, so it is
// worked out only after the hash has shown a change.
void SyncLayer::StepTransformParts(MultiPlayer& mp, const StepSlots& slots, NetworkObject& component,
                                   bool& changed) {
    const std::int32_t k = slots.k;
    const NetworkObjectSpecs& specs = *component.specs;
    const bool reliable = specs.transportType() == TransportType::Relible;
    const bool fullTable = slots.fullTable;
    const std::int32_t fullMs = specs.sendFullData();
    MultiPlayerSession& session = mp.session();
    const CommandAdd add = [&session, reliable](std::string_view command, std::int32_t objectId,
                                                NetValue value) {
        if (reliable) {
            session.TcpCommandAdd(std::string(command), objectId, std::move(value));
        } else {
            session.UdpCommandAdd(std::string(command), objectId, std::move(value));
        }
    };

    // One part: the full-data refresh, the hash gate, then a full send (hash 0) or the second gate.
    const auto part = [&](const std::array<std::string_view, 7>& commands, std::int32_t& stored,
                          Vector3& sent, std::int32_t current, const auto& valueToSend,
                          const SpecAxes& axes) {
        if (fullTable && fullMs >= 1 && CheckSendFullData(k, commands[0], fullMs)) stored = ForceFull;
        // Equal hashes end the part here, which is the cheap path for an object at rest.
        if (stored == current) return;
        const Vector3 value = valueToSend();
        if (stored == ForceFull) {
            add(commands[0], k, value);
            if (fullTable && fullMs >= 1) SetSendFullData(k, commands[0]);
        } else if (!NotEqualVector3DecimalPrecision_NetworkPackageAdd(
                       add, k, commands, value.x, value.y, value.z, sent.x, sent.y, sent.z, StepAxesOf(axes),
                       PrecisionOf(specs.floatPrecisionCompare(), k))) {
            // Hash and sent value stay untouched when the difference is too small. The next
            // comparison is again made with the last sent value, so slow drift adds up: after
            // sending 5.00 and refusing 5.01, a value of 5.02 is measured against 5.00.
            return;
        }
        stored = current;
        sent = value;
        changed = true;
    };

    if (slots.position != nullptr) {
        part(
            MultiPlayerTables::commandsPositionXYZ, *slots.positionHash, *slots.position,
            SyncHash::Vector(NetworkObjectPosition(component, false)),
            [&] { return NetworkObjectPosition(component, true); }, specs.syncPositionXYZ());
    }
    if (slots.rotation != nullptr) {
        // Change is detected on the quaternion, while the values sent and compared are positive
        // Euler degrees, which fit the three-axis commands.
        const Quaternion rotation = NetworkObjectRotation(component);
        part(
            MultiPlayerTables::commandsRotationXYZ, *slots.rotationHash, *slots.rotation,
            SyncHash::Quat(rotation), [&] { return ObjectDescription::PositiveEulerDegrees(rotation); },
            specs.syncRotationXYZ());
    }
    if (slots.scale != nullptr) {
        const Vector3 scale = NetworkObjectScale(component);
        part(
            MultiPlayerTables::commandsScaleXYZ, *slots.scaleHash, *slots.scale, SyncHash::Vector(scale),
            [&] { return scale; }, specs.syncScaleXYZ());
    }
}

// Stats come first so that they are queued before the drain. An id that was noted twice, for a new
// parent and a new active state, still gives one block, because the list only filters the
// registered objects.
void SyncLayer::StepEnd(MultiPlayer& mp, bool changed) {
    if (!_SyncUpdate_Stats.empty()) SendServerStats(false, -1, &_SyncUpdate_Stats);
    if (changed) {
        // The first quiet step after a change sends one extra command, and later quiet steps send
        // none. Two changed steps followed by two quiet ones give a single "Dummy-Command", in the
        // third step.
        syncUpdateNextPackageDummySend = true;
    } else if (syncUpdateNextPackageDummySend) {
        syncUpdateNextPackageDummySend = false;
        mp.session().TcpCommandAdd("Dummy-Command", 0, true);
    }
    mp.session().DrainQueues();
    statusSyncUpdate = true;
}

// Drops what is remembered per instance id outside the registry maps. A log entry left behind
// would keep a later failure under the same id silent.
void SyncLayer::ForgetStepState(std::int32_t instanceId) {
    specialTimers.Forget(instanceId);
    stateSync.Remove(instanceId);
    loggedPrecision.erase(instanceId);
    loggedStepFailures.erase(instanceId);
}

// Without an owner the floating origin is taken as zero, so the call still gives a position.
Vector3 SyncLayer::NetworkObjectPosition(const NetworkObject& object, bool floatingOriginExclude) const {
    const MultiPlayer* mp = owner.Get();
    return ObjectDescription::Position(object, floatingOriginExclude,
                                       mp != nullptr ? mp->FloatingOriginClient : Vector3());
}

Quaternion SyncLayer::NetworkObjectRotation(const NetworkObject& object) const {
    return ObjectDescription::Rotation(object);
}

// Both the game object and its transform must be alive, as neither is tested here. The step meets
// this by checking the object before it reaches the transform parts.
Vector3 SyncLayer::NetworkObjectScale(const NetworkObject& object) const {
    return object.gameObject()->transform()->localScale();
}

}  // namespace Orvex::MP
