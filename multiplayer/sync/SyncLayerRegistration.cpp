/*
 * Registers networked objects with the server, sends later changes of their description and
 * forgets them once they are gone. SyncScene leads a pass: selection and attachment, registration,
 * changes, exclusion and the closing link check, with statusSyncScene keeping a second pass from
 * starting inside it. The registry is a set of parallel tables keyed by instance id, which
 * RegisterComponent fills and ForgetInstance empties, so the two must be kept in step. A first
 * registration sends the whole description through CreationRequest and keeps a copy, against which
 * ChangePass later finds the keys that differ.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectDescription.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/PlayerInfo.h"

#include <algorithm>
#include <cmath>

namespace Orvex::MP {

namespace {

// Restores the pass flag on every way out of the pass.
class PassGuard {
public:
    // True means that no pass is running: the constructor closes the gate and the destructor opens
    // it again, also when an exception leaves the pass.
    explicit PassGuard(bool& flag) : flag(flag) { flag = false; }
    ~PassGuard() { flag = true; }
    // A copy would open the gate when it is destroyed, while the first guard's pass is still
    // running.
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    bool& flag;
};

// std::fmod keeps the sign of its input, hence the correction: -90 becomes 270, and 725 becomes 5.
float Degrees360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped;
}

template <class Map>
void Erase(Map& map, std::int32_t id) {
    map.erase(id);
}

}  // namespace

// A reference limits the registration to that one object, while ChangePass still walks the whole
// registry. Without a reference the registration looks at the entire scene. Before the player is
// ready the call has no effect.
void SyncLayer::SyncScene(Ref<GameObject> referenceGameObject) {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr || !mp->networkInfo.playerReady) return;
    if (!statusSyncScene) return;  // called from inside a running pass
    PassGuard guard(statusSyncScene);
    // Selection and attachment come first because the registration finds objects by their
    // NetworkObject component; one attached later would have to wait for another pass.
    MatchSelectors(referenceGameObject);
    AttachSelected();
    RegistrationPass(referenceGameObject);
    ChangePass();
    ExclusionStep();
    // Reported once, after the registrations of the first complete pass; the flag keeps later
    // passes from repeating it.
    if (!mp->networkInfo.firstSyncScene) {
        mp->networkInfo.firstSyncScene = true;
        mp->tcpNetworkPackage->CommandAdd("New-Connection", 0, std::string("FirstSyncScene"));
    }
    CheckGameParameters();
}

// Decides whether this peer sends changes of the object: for Owned the stored player must be the
// local one, for the manager's objects this peer must be the manager, and Shared lets each peer
// send. A value outside the enumeration sends nothing.
bool SyncLayer::SendsState(const NetworkObject& component) const {
    const MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return false;
    switch (component.specs->whoIsTheOwner()) {
        case WhoIsTheOwner::Owned:
            return component.playerServerId == mp->playerInfo.playerServerId;
        case WhoIsTheOwner::IfTheManagerIsTheOwner:
            return mp->gameManager;
        case WhoIsTheOwner::Shared:
            return true;
    }
    return false;
}

void SyncLayer::RegistrationPass(const Ref<GameObject>& reference) {
    MultiPlayer* mp = owner.Get();
    std::vector<Ref<NetworkObject>> components;
    if (reference) {
        if (const Ref<NetworkObject> own = reference->GetComponent<NetworkObject>()) {
            // A named object is handled again even if an earlier pass did it; in a pass over the
            // scene, components with the flag set are skipped below.
            own->processGameObject = false;
            components.push_back(own);
        }
    } else {
        components = FindObjectsByTypeHierarchySorted<NetworkObject>(FindObjectsInactive::Include,
                                                                     FindObjectsSortMode::InstanceID);
    }
    const std::int64_t now = MultiPlayer::GetTime();
    for (const Ref<NetworkObject>& componentRef : components) {
        NetworkObject* component = componentRef.Get();
        if (component == nullptr || !component->enabled() || component->processGameObject) continue;
        const WhoIsTheOwner who = component->specs->whoIsTheOwner();
        // Without a server id, still -1, an object is registered whatever its ownership. Later
        // only a peer entitled to it refreshes the entry: with local player 3, an Owned object of
        // player 5 that has its server id is passed over, while a Shared one is accepted.
        const bool eligible =
            component->objectServerId == -1 ||
            ((who != WhoIsTheOwner::Owned || component->playerServerId == mp->playerInfo.playerServerId) &&
             (who != WhoIsTheOwner::IfTheManagerIsTheOwner || mp->gameManager));
        if (eligible) RegisterComponent(*component, now);
    }
}

// Serves the first registration as well as the refresh of a known object. Owner fields are written
// anew, the tables are brought in line with the current settings, and only a first registration
// ends with a creation request.
void SyncLayer::RegisterComponent(NetworkObject& component, std::int64_t now) {
    ++registryVersion;  // entries of the object may come or go
    MultiPlayer* mp = owner.Get();
    GameObject* object = component.gameObject().Get();
    if (object == nullptr) return;
    const std::int32_t id = object->GetInstanceID();
    const NetworkObjectSpecs& specs = *component.specs;
    component.objectClientId = id;
    // RegistrationPass lets an Owned object through only if it has no server id or already belongs
    // to this player, so the local ids are the ones to write. For the other kinds the owner is
    // cleared to an empty id and 0.
    if (specs.whoIsTheOwner() == WhoIsTheOwner::Owned) {
        component.playerClientId = mp->playerInfo.id().value_or(std::string());
        component.playerServerId = mp->playerInfo.playerServerId;
    } else {
        component.playerClientId.clear();
        component.playerServerId = 0;
    }
    // Cleared first, so an owner who is no longer in the player list leaves no old reference
    // behind.
    component.playerInfoReference.reset();
    for (const auto& [serverId, player] : mp->playerList) {
        if (serverId == component.playerServerId) component.playerInfoReference = player;
    }
    // Set ahead of the timeout check, whose branch clears it again so that a later pass takes the
    // object up.
    component.processGameObject = true;

    // A creation request that waited 10 s or more is dropped; a later pass makes a new one.
    if (const auto requested = instanceList_CreateRequestTime.find(id);
        requested != instanceList_CreateRequestTime.end() && now - requested->second >= 10) {
        // A request made at 100 still waits at 109 and is dropped at 110, provided the registered
        // component has no server id yet.
        const Ref<NetworkObject> registered = NetworkObjectOf(id);
        if (registered && registered->objectServerId == -1) {
            component.processGameObject = false;
            // The server id is mapped on confirmation, so for an unconfirmed object ForgetInstance
            // finds none and sends no "GameObject-Destroy".
            RemoveInstanceId(id);
            return;
        }
    }

    // Read before the index receives its entry at the end of this method; it decides whether a
    // creation request goes out.
    const bool wasRegistered = instanceList_NetworkObjectIndex.contains(id);
    Transform* transform = object->TransformPtr();
    // try_emplace keeps a name already recorded, and the parent below is likewise taken only once,
    // so a refresh does not overwrite either.
    instanceList_SyncName.try_emplace(id, object->name());
    if (!instanceList_SyncParent.contains(id)) {
        const Ref<Transform> parent = transform->parent();
        instanceList_SyncParent[id] = parent;
        const Transform* parentPtr = parent.Get();
        const GameObject* parentObject = parentPtr != nullptr ? parentPtr->gameObject().Get() : nullptr;
        // A parent id of 0 stands for an object without a parent.
        hashCode_instanceList_SyncParent[id] = parentObject != nullptr ? parentObject->GetInstanceID() : 0;
    }
    if (const auto seen = instanceList_Active.find(id);
        seen != instanceList_Active.end() && seen->second != object->activeSelf()) {
        // When the active state has flipped, the remembered hashes no longer stand for the last
        // state sent and are overwritten with -1. Only existing entries are touched: creating one
        // would give a part that is not synced a hash without a value.
        for (auto* hashes : {&hashCode_instanceList_SyncActive, &hashCode_instanceList_SyncPosition,
                             &hashCode_instanceList_SyncRotation, &hashCode_instanceList_SyncScale}) {
            if (const auto entry = hashes->find(id); entry != hashes->end()) entry->second = -1;
        }
        for (auto* hashes :
             {&hashCode_instanceList_SyncRigidbody, &hashCode_instanceList_SyncSplineController}) {
            if (const auto entry = hashes->find(id); entry != hashes->end()) entry->second = -1;
        }
    }
    // Stored after the comparison above, which needs the state of the previous registration.
    instanceList_Active[id] = object->activeSelf();

    const bool anyTransform =
        specs.syncActive() || specs.syncPosition() || specs.syncRotation() || specs.syncScale();
    // try_emplace leaves an existing entry as it is, so a refresh does not reset it. The entry
    // goes when no transform part is synced or the setting is 0; a negative setting changes
    // nothing while a part is synced.
    if (anyTransform && specs.sendFullData() > 0)
        instanceList_SendFullData.try_emplace(id);
    else if (!anyTransform || specs.sendFullData() == 0)
        instanceList_SendFullData.erase(id);

    // Brings a value table and its hash table in line with one setting. Switched on and missing,
    // the entry starts with the current value and hash 0; switched off and present, both entries
    // go; otherwise nothing is touched, so a refresh keeps what was recorded. value is a callable,
    // so the object is read only when an entry is made.
    auto keep = [id](bool on, auto& values, auto& hashes, auto value) {
        if (on && !values.contains(id)) {
            values[id] = value();
            hashes[id] = 0;
        } else if (!on && values.contains(id)) {
            values.erase(id);
            hashes.erase(id);
        }
    };
    keep(specs.syncActive(), instanceList_SyncActive, hashCode_instanceList_SyncActive,
         [&] { return object->activeSelf(); });
    keep(specs.syncPosition(), instanceList_SyncPosition, hashCode_instanceList_SyncPosition, [&] {
        return specs.useWorldPositionRotation() ? transform->position() : transform->localPosition();
    });
    keep(specs.syncRotation(), instanceList_SyncRotation, hashCode_instanceList_SyncRotation, [&] {
        const Vector3 euler =
            specs.useWorldPositionRotation() ? transform->eulerAngles() : transform->localEulerAngles();
        // Angles are brought to one turn before they are recorded, so -90 and 270 are stored as
        // the same value.
        return Vector3(Degrees360(euler.x), Degrees360(euler.y), Degrees360(euler.z));
    });
    keep(specs.syncScale(), instanceList_SyncScale, hashCode_instanceList_SyncScale,
         [&] { return transform->localScale(); });
    // Works like keep, with a third table for the hashes of single members. All three entries come
    // and go together, and the component reference is stored even when it is empty.
    auto keepState = [id](bool on, auto& values, auto& hashes, auto& memberHashes, Ref<Component> value) {
        if (on && !values.contains(id)) {
            values[id] = value;
            hashes[id] = 0;
            memberHashes[id] = {};
        } else if (!on && values.contains(id)) {
            values.erase(id);
            hashes.erase(id);
            memberHashes.erase(id);
        }
    };
    // Remembered before the tables change; afterwards these two flags show which part was added
    // and which was removed.
    const bool hadBody = instanceList_SyncRigidbody.contains(id);
    const bool hadFollower = instanceList_SyncSplineController.contains(id);
    keepState(specs.syncRigidbody(), instanceList_SyncRigidbody, hashCode_instanceList_SyncRigidbody,
              hashCode_instanceList_SyncRigidbody_, object->GetComponent<Physics::Rigidbody>());
    keepState(specs.syncSplineController(), instanceList_SyncSplineController,
              hashCode_instanceList_SyncSplineController, hashCode_instanceList_SyncSplineController_,
              object->GetComponent<Splines::SplineFollower>());
    // The step's own record of the two documents follows the registration's.
    if (!hadBody && instanceList_SyncRigidbody.contains(id))
        stateSync.RegisterRigidbody(id, object->GetComponent<Physics::Rigidbody>());
    if (!hadFollower && instanceList_SyncSplineController.contains(id))
        stateSync.RegisterSplineFollower(id, object->GetComponent<Splines::SplineFollower>());
    if ((hadBody && !instanceList_SyncRigidbody.contains(id)) ||
        (hadFollower && !instanceList_SyncSplineController.contains(id))) {
        // Remove takes only the object's id, not a part, so whatever is still kept is registered
        // again after it. With the rigidbody switched off and the follower still on, the record is
        // removed and the follower alone is entered anew.
        stateSync.Remove(id);
        if (instanceList_SyncRigidbody.contains(id))
            stateSync.RegisterRigidbody(id, object->GetComponent<Physics::Rigidbody>());
        if (instanceList_SyncSplineController.contains(id))
            stateSync.RegisterSplineFollower(id, object->GetComponent<Splines::SplineFollower>());
    }
    if (!wasRegistered) {
        instanceList.emplace_back(id, component.gameObject());
        if (!NetworkObjectOf(id)) instanceList_NetworkObject.emplace_back(id, Ref<NetworkObject>(&component));
        instanceList_NetworkObjectIndex.try_emplace(id, Ref<NetworkObject>(&component));
        // Comes last because it builds on the entries made above: TakeSent stores hashes only for
        // parts already in the tables, and the announcements need the records in stateSync.
        CreationRequest(component, id, now);
    }
}

namespace {
using ObjectKeys = OrderedJson::object_t::Container;

// What the description reads besides the object: the spawnable templates for the source keys and
// the floating-origin offset. The object's shared data is added only for the new-object form.
DescriptionContext DescriptionFor(const MultiPlayer& mp, const SyncLayer& layer) {
    DescriptionContext context;
    context.localTemplates = layer.dynamicMultiplayerLocalGameObjects;
    context.localAssets = layer.dynamicMultiplayerLocalAssetReferenceGameObjects;
    context.floatingOriginClient = mp.FloatingOriginClient;
    return context;
}

// The keys of `current` (but "data") whose values `sent` lacks or holds otherwise, in `current`'s
// order; each is also stored into `sent`. `sent` keeps the order of `current` with more keys after
// or between them, so it is walked in step and searched only where the keys part.
OrderedJson StoreChanges(const OrderedJson& current, OrderedJson& sent) {
    // Keys that only `sent` holds stay there and are not reported, so the result lists new and
    // altered keys, not vanished ones.
    OrderedJson changed = OrderedJson::object();
    if (!current.is_object()) return changed;
    // The ordered object is built on a vector. The cast reaches it for access by index and for
    // appending without the search for an equal key that the object's own insertion makes.
    auto& changedKeys = static_cast<ObjectKeys&>(changed.get_ref<OrderedJson::object_t&>());
    // With current {a:1, b:5, c:3} and sent {a:1, x:9, b:2, c:3}, a matches at 0; b meets x at 1,
    // is searched from the start, found at 2 and set to 5; c matches at 3 without a search. The
    // result is {b:5}, and x stays in sent.
    std::size_t next = 0;  // the remembered key expected to match the current one
    for (const auto& [key, value] : current.get_ref<const OrderedJson::object_t&>()) {
        if (key == "data") continue;
        if (!sent.is_object()) sent = OrderedJson::object();  // no copy yet: every key is new
        auto& sentKeys = static_cast<ObjectKeys&>(sent.get_ref<OrderedJson::object_t&>());
        std::size_t at = next;
        if (at >= sentKeys.size() || sentKeys[at].first != key) {
            at = 0;
            while (at < sentKeys.size() && sentKeys[at].first != key) ++at;
        }
        if (at < sentKeys.size()) {
            next = at + 1;
            if (sentKeys[at].second == value) continue;
            sentKeys[at].second = value;
        } else {
            sentKeys.emplace_back(key, value);  // indices stay valid; `next` still points before it
        }
        changedKeys.emplace_back(key, value);  // keys of an object are distinct
    }
    return changed;
}

// The description's record of what it carried, into the layer's table for a part the registration
// keeps for the object (the step compares only those), replacing the registration's 0.
template <class Sent, class Hashes, class Registered>
void TakeSent(const Sent& sent, Hashes& hashes, const Registered& registered, std::int32_t id) {
    const auto found = sent.find(id);
    // Without the second test a part that is not synced would gain a hash with no value beside it,
    // which breaks the pairing that keep maintains.
    if (found != sent.end() && registered.contains(id)) hashes[id] = found->second;
}
}  // namespace

// Sends the complete description and sets the records used for later comparisons to what was just
// announced, so that the next comparison starts from this state and not from the registration's
// initial values.
void SyncLayer::CreationRequest(NetworkObject& component, std::int32_t id, std::int64_t now) {
    MultiPlayer* mp = owner.Get();
    const GameObject* object = component.gameObject().Get();
    if (object == nullptr) return;
    DescriptionContext context = DescriptionFor(*mp, *this);
    context.data = component.gameObjectData;
    SentHashes sent;
    OrderedJson description = BuildObjectDescription(component, context, &sent);
    // An empty description leaves no request time, so RegisterWaitingObjects does not pick the
    // object up.
    if (description.empty()) return;
    TakeSent(sent.position, hashCode_instanceList_SyncPosition, instanceList_SyncPosition, id);
    TakeSent(sent.rotation, hashCode_instanceList_SyncRotation, instanceList_SyncRotation, id);
    TakeSent(sent.scale, hashCode_instanceList_SyncScale, instanceList_SyncScale, id);
    TakeSent(sent.active, hashCode_instanceList_SyncActive, instanceList_SyncActive, id);
    TakeSent(sent.rigidbody, hashCode_instanceList_SyncRigidbody, instanceList_SyncRigidbody, id);
    TakeSent(sent.rigidbodyMembers, hashCode_instanceList_SyncRigidbody_, instanceList_SyncRigidbody, id);
    TakeSent(sent.splineController, hashCode_instanceList_SyncSplineController,
             instanceList_SyncSplineController, id);
    TakeSent(sent.splineControllerMembers, hashCode_instanceList_SyncSplineController_,
             instanceList_SyncSplineController, id);
    // The announced documents are what the step compares with next.
    if (instanceList_SyncRigidbody.contains(id)) (void)stateSync.AnnounceRigidbody(id);
    if (instanceList_SyncSplineController.contains(id)) (void)stateSync.AnnounceSplineFollower(id);
    component.sendPrevGameObjectData = description;  // taken before the two statistics keys
    component.sendPrevInputs.Clear();
    // The description carries the whole shared data: what was kept pending is on its way, and a
    // pending clear sent after it would wipe the values it carried.
    component.gameObjectDataPending.clear();
    component.gameObjectDataPendingClear = false;
    // From here the request counts as waiting, until ConfirmObjectRegistration or ForgetInstance
    // erases the time.
    instanceList_CreateRequestTime[id] = now;
    ObjectDescription::AddRegistrationKeys(description, *object);
    mp->tcpNetworkPackage->CommandAdd("GameObject-New", id, NetValue(JObject{description}));
}

// Sends for each ready object that this peer may speak for only the top-level keys that differ
// from the copy last sent. Objects destroyed since the last pass are found here too, by their
// empty reference.
void SyncLayer::ChangePass() {
    MultiPlayer* mp = owner.Get();
    std::vector<std::int32_t> destroyed;
    const DescriptionContext context = DescriptionFor(*mp, *this);
    for (const auto& [id, objectRef] : instanceList) {
        const GameObject* object = objectRef.Get();
        if (object == nullptr) {
            // Done before RemoveInstanceId runs, so that the "GameObject-Destroy" it may add comes
            // after this clearing.
            mp->tcpNetworkPackage->CommandRemove_ObjectId(id);
            // Only noted here: RemoveInstanceId erases from instanceList, which would invalidate
            // the iterator of this loop.
            destroyed.push_back(id);
            continue;
        }
        const Ref<NetworkObject> componentRef = object->GetComponent<NetworkObject>();
        NetworkObject* component = componentRef.Get();
        if (component == nullptr || !component->ready || !SendsState(*component)) continue;
        // Nothing the description reads changed since it was last compared: it would come out the same.
        if (component->sendPrevInputs.Unchanged(*component)) continue;
        const OrderedJson current = BuildObjectChangeDescription(*component, context);
        // The remembered copy is brought up to date in the same step, so an unchanged value is not
        // sent again by the next pass.
        const OrderedJson changed = StoreChanges(current, component->sendPrevGameObjectData);
        component->sendPrevInputs.Take(*component);
        if (!changed.empty())
            mp->tcpNetworkPackage->CommandAdd("GameObject-Change", id, NetValue(JObject{changed}));
    }
    for (std::int32_t id : destroyed) {
        // An id that has already left the list is skipped, so its removal is not repeated.
        if (std::any_of(instanceList.begin(), instanceList.end(),
                        [id](const auto& entry) { return entry.first == id; }))
            RemoveInstanceId(id);
    }
}

// For removals that start on this side, where the server has to be told. ConfirmRemoteDestroy
// calls ForgetInstance directly, as the server already knows.
void SyncLayer::RemoveInstanceId(std::int32_t instanceId) {
    ForgetInstance(instanceId, true);
}

// Takes an id out of every table of the registry. The destroy command needs three things: the id
// is in instanceList, a server id is mapped to it, and the caller asked for the command.
void SyncLayer::ForgetInstance(std::int32_t instanceId, bool queueDestroy) {
    ++registryVersion;
    const auto held = std::find_if(instanceList.begin(), instanceList.end(),
                                   [instanceId](const auto& entry) { return entry.first == instanceId; });
    if (held != instanceList.end()) {
        instanceList.erase(held);
        std::erase_if(instanceList_NetworkObject,
                      [instanceId](const auto& entry) { return entry.first == instanceId; });
        instanceList_NetworkObjectIndex.erase(instanceId);
        instanceList_CreateRequestTime.erase(instanceId);
        if (const auto server = instanceList_InstanceId2ServerId.find(instanceId);
            server != instanceList_InstanceId2ServerId.end()) {
            // Copied out because the command below still needs it after the first map has lost its
            // entry.
            const std::int32_t serverId = server->second;
            {
                // The inner block releases the lock right after the erase, so the command is not
                // added while the receive thread waits for the map.
                const auto guard = ServerIdLock();  // the receive thread reads the map for object data
                instanceList_ServerId2InstanceId.erase(serverId);
            }
            MultiPlayer* mp = owner.Get();
            if (mp != nullptr && queueDestroy)
                mp->tcpNetworkPackage->CommandAdd("GameObject-Destroy", serverId, instanceId);
            instanceList_InstanceId2ServerId.erase(server);
        }
    }
    // Runs even for an id that instanceList does not hold, so leftover entries go as well; erasing
    // a missing key does nothing. A table newly filled in RegisterComponent needs its line here,
    // or its entry outlives the object and is taken for current if the id is registered again.
    Erase(instanceList_Active, instanceId);
    Erase(instanceList_SyncName, instanceId);
    Erase(instanceList_SyncParent, instanceId);
    Erase(instanceList_SyncActive, instanceId);
    Erase(instanceList_SyncPosition, instanceId);
    Erase(instanceList_SyncRotation, instanceId);
    Erase(instanceList_SyncScale, instanceId);
    Erase(instanceList_SyncRigidbody, instanceId);
    Erase(instanceList_SyncSplineController, instanceId);
    ForgetStepState(instanceId);
    Erase(instanceList_SendFullData, instanceId);
    Erase(hashCode_instanceList_SyncParent, instanceId);
    Erase(hashCode_instanceList_SyncActive, instanceId);
    Erase(hashCode_instanceList_SyncPosition, instanceId);
    Erase(hashCode_instanceList_SyncRotation, instanceId);
    Erase(hashCode_instanceList_SyncScale, instanceId);
    Erase(hashCode_instanceList_SyncRigidbody, instanceId);
    Erase(hashCode_instanceList_SyncRigidbody_, instanceId);
    Erase(hashCode_instanceList_SyncSplineController, instanceId);
    Erase(hashCode_instanceList_SyncSplineController_, instanceId);
}

}  // namespace Orvex::MP
