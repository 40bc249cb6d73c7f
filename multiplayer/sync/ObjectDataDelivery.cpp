/*
 * Stages the data changes received for networked objects and hands them to listeners in one batch.
 * CacheChange and MarkNew fill an object's caches and the library's list of changed objects;
 * DeliverChanges then empties both, stores each value and raises its events. Remove and Clear
 * bypass the caches and raise Delete events while the old value is still stored. Listeners may
 * destroy the object at any event, so the code looks it up again after raising. Once Detach has
 * cleared the layer, lookups find nothing and the steps end early.
 */
#include "multiplayer/sync/ObjectDataDelivery.h"

#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataTables.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvex::MP {

namespace {
// Replaces the value in place or appends it, so a store holds a key once and keeps the order in
// which keys first came.
void SetIn(NetworkObject::DataStore& store, const std::string& key, const NetValue& value) {
    const auto found =
        std::find_if(store.begin(), store.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != store.end()) {
        found->second = value;
    } else {
        store.emplace_back(key, value);
    }
}
}  // namespace

std::shared_ptr<ObjectDataDelivery> ObjectDataDelivery::Attach(MultiPlayer& mp, SyncLayer& layer) {
    auto delivery = std::make_shared<ObjectDataDelivery>(layer);
    SessionCore& core = mp.session().core();
    // Set before the delivery is published, since Detach needs it to find the lock. It is a weak
    // reference, so the delivery does not keep the session alive.
    delivery->core = mp.session().sharedCore();
    std::lock_guard<std::mutex> guard(core.sessionLock);
    core.sharedData.objectData = delivery;
    return delivery;
}

void ObjectDataDelivery::Detach() {
    // The local pointer keeps the session, and with it the mutex, alive until the guard has
    // unlocked.
    const std::shared_ptr<SessionCore> session = core.lock();
    if (!session) {
        layer = nullptr;
        return;
    }
    std::lock_guard<std::mutex> guard(session->sessionLock);
    layer = nullptr;
    // A later Attach may have put another delivery in this place; that one must stay. The reset
    // comes last because it may release this object.
    if (session->sharedData.objectData.get() == this) session->sharedData.objectData.reset();
}

// Takes no lock itself: the caller already holds the session lock, and locking a std::mutex twice
// on one thread is not allowed.
std::optional<std::int32_t> ObjectDataDelivery::InstanceIdOfServerId(std::int32_t serverObjectId) {
    return layer != nullptr ? layer->InstanceIdOfServerId(serverObjectId) : std::nullopt;
}

Ref<NetworkObject> ObjectDataDelivery::Registered(std::int32_t instanceId) {
    return layer != nullptr ? layer->NetworkObjectOf(instanceId) : Ref<NetworkObject>();
}

// Notes that a key is new, so that DeliverChanges reports Insert instead of Update. A mark alone
// does not schedule a delivery; only CacheChange puts the object on the change list.
void ObjectDataDelivery::MarkNew(MultiPlayer& mp, std::int32_t instanceId, const std::string& name) {
    (void)mp;
    const Ref<NetworkObject> ref = Registered(instanceId);
    NetworkObject* object = ref.Get();
    if (object == nullptr) return;
    auto& marks = object->gameObjectDataCacheNew;
    if (std::find(marks.begin(), marks.end(), name) == marks.end()) marks.push_back(name);
}

// Within one batch the last value wins: if a key is set to 5 and then to 7, listeners get a single
// event with 7.
void ObjectDataDelivery::CacheChange(MultiPlayer& mp, std::int32_t instanceId, const std::string& name,
                                     const NetValue& value) {
    const Ref<NetworkObject> ref = Registered(instanceId);
    NetworkObject* object = ref.Get();
    if (object == nullptr) return;
    SetIn(object->gameObjectDataCache, name, value);
    auto& list = mp.gameObjectDataChangeList;
    if (std::find(list.begin(), list.end(), instanceId) == list.end()) list.push_back(instanceId);
}

void ObjectDataDelivery::DeliverChanges(MultiPlayer& mp) {
    // Taken out before any event is raised, so changes staged by a listener go into the emptied
    // list and wait for a later call.
    const std::vector<std::int32_t> list = std::move(mp.gameObjectDataChangeList);
    mp.gameObjectDataChangeList.clear();
    for (const std::int32_t instanceId : list) {
        const Ref<NetworkObject> ref = Registered(instanceId);
        NetworkObject* object = ref.Get();
        if (object == nullptr) continue;
        // Copies: a listener may set data or destroy the object while the batch is delivered.
        const NetworkObject::DataStore batch = std::move(object->gameObjectDataCache);
        const std::vector<std::string> marks = std::move(object->gameObjectDataCacheNew);
        object->gameObjectDataCache.clear();
        object->gameObjectDataCacheNew.clear();
        for (const auto& [key, value] : batch) {
            // Looked up again for each key. When a listener has destroyed the object, the rest of
            // its batch is dropped.
            NetworkObject* live = ref.Get();
            if (live == nullptr) break;
            SetIn(live->gameObjectData, key, value);  // before the events: listeners read the new value
            const bool isNew = std::find(marks.begin(), marks.end(), key) != marks.end();
            Raise(mp, ref, key, value, isNew ? DataChangeType::Insert : DataChangeType::Update);
        }
    }
}

void ObjectDataDelivery::Remove(MultiPlayer& mp, std::int32_t serverObjectId, const std::string& key) {
    if (layer == nullptr) return;
    const std::optional<std::int32_t> instanceId = layer->InstanceIdOfServerId(serverObjectId);
    if (!instanceId) return;
    const Ref<NetworkObject> ref = Registered(*instanceId);
    if (!ref) return;
    // Raised whether or not the key is held: the server's record is what counts.
    Raise(mp, ref, key, NetValue{}, DataChangeType::Delete);
    // Erased after the events, so listeners can still read the old value, and looked up anew
    // because a listener may have destroyed the object.
    if (NetworkObject* object = ref.Get()) {
        std::erase_if(object->gameObjectData, [&](const auto& entry) { return entry.first == key; });
    }
}

void ObjectDataDelivery::Clear(MultiPlayer& mp, std::int32_t instanceId) {
    const Ref<NetworkObject> ref = Registered(instanceId);
    NetworkObject* object = ref.Get();
    if (object == nullptr) return;
    // The keys are copied first, because a listener that changes the store would invalidate a loop
    // running over it. The final clear also drops keys added by listeners in the meantime.
    std::vector<std::string> keys;
    keys.reserve(object->gameObjectData.size());
    for (const auto& entry : object->gameObjectData) keys.push_back(entry.first);
    for (const std::string& key : keys) Raise(mp, ref, key, NetValue{}, DataChangeType::Delete);
    if (NetworkObject* live = ref.Get()) live->gameObjectData.clear();
}

void ObjectDataDelivery::Raise(MultiPlayer& mp, const Ref<NetworkObject>& object, const std::string& key,
                               const NetValue& value, DataChangeType type) {
    for (auto& [owner, event] : mp.onGameObjectDataByGameObjects) {
        if (owner == object) {
            event.Invoke(key, value, type);
            // Only the first entry of this owner is raised.
            break;
        }
    }
    if (const auto found = mp.onGameObjectDataByName.find(key); found != mp.onGameObjectDataByName.end())
        found->second.Invoke(object, value, type);
    mp.onGameObjectDataAll.Invoke(object, key, value, type);
    // Read after the library's events, as their listeners may have destroyed or disabled the
    // component.
    const NetworkObject* component = object.Get();
    if (component == nullptr || !component->enabled()) return;
    // The synchronisation settings may be changed by a listener: hold its events for the call.
    const std::shared_ptr<NetworkObjectSpecs> specs = component->specs;
    if (const std::shared_ptr<SpecDataEvents> byName = specs->onGameObjectDataByName()) {
        if (const auto found = byName->find(key); found != byName->end()) found->second.Invoke(value, type);
    }
    if (const auto all = specs->onGameObjectDataAll()) all->Invoke(key, value, type);
}

}  // namespace Orvex::MP
