// The trigger and stop-synchronisation volumes as the session server describes them.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/services/VolumePlacement.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <algorithm>
#include <optional>

namespace Orvex::MP {

namespace {
constexpr const char* Tag = "MultiPlayer";

// One named volume after checking, before any collider exists for it.
struct VolumeValue {
    std::string name;
    std::optional<VolumePlacement> placement;  // none: the member was no object, so no shape
};

// The whole "triggerColliders" or "stopSyncColliders" object checked before anything changes.
std::optional<std::vector<VolumeValue>> ReadVolumes(const nlohmann::json& volumes, const char* kind) {
    if (!volumes.is_object()) {
        Log::Error(Tag, "{0} not updated: the value is no JSON object", kind);
        return std::nullopt;
    }
    std::vector<VolumeValue> values;
    for (const auto& [name, volume] : volumes.items()) {
        // A member that is no object, such as null, is not an error: it keeps its name and later
        // becomes a volume without a collider. An object that cannot be read rejects the whole
        // set.
        VolumeValue value{name, std::nullopt};
        if (volume.is_object()) {
            auto placement = VolumePlacement::Read(volume);
            if (!placement) {
                Log::Error(Tag, "{0} not updated: volume {1}: {2}", kind, name, placement.Error());
                return std::nullopt;
            }
            value.placement = std::move(placement).Value();
        }
        values.push_back(std::move(value));
    }
    return values;
}

// Lets volumes without a collider pass through the cleanup: they yield an empty handle instead of
// a dereference.
Ref<GameObject> ObjectOf(const Ref<Physics::Collider>& collider) {
    return collider ? collider->gameObject() : Ref<GameObject>{};
}

// Rebuilds one volume list on the main thread: each named volume replaces the first entry of its
// name (whose object goes), entries no longer named leave with their objects, then the housekeeping
// and the change event.
template <class Volume>
void Rebuild(MultiPlayer& mp, std::mutex& lock, std::vector<std::shared_ptr<Volume>>& list,
             const std::vector<std::shared_ptr<Volume>>& previous, const std::vector<VolumeValue>& values,
             const char* unnamed) {
    // Used against the snapshot taken when the update arrived, not the live list, to tell replaced
    // volumes from new ones.
    const auto named = [](const auto& entries, const std::string& name) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& e) { return e && e->name == name; });
    };
    std::vector<Ref<GameObject>> retired;
    std::vector<std::shared_ptr<Volume>> built;
    {
        // First locked step: takes out the entries about to be replaced and remembers their
        // objects. With A, B listed and B, C received, B leaves here while A stays until the
        // second step.
        std::lock_guard guard(lock);
        for (const VolumeValue& value : values) {
            if (!named(previous, value.name)) continue;
            const auto old = std::find_if(list.begin(), list.end(),
                                          [&](const auto& e) { return e && e->name == value.name; });
            // The entry may have left the list between the snapshot and this run; then there is
            // nothing to retire.
            if (old == list.end()) continue;
            retired.push_back(ObjectOf((*old)->collider));
            list.erase(old);
        }
    }
    // Objects are made outside the lock: adding a collider runs engine steps.
    for (const VolumeValue& value : values) {
        // The new volumes are collected in built first, so the list is not touched while the lock
        // is free. Until the next step it lacks the volumes being replaced.
        auto volume = std::make_shared<Volume>();
        volume->name = value.name;
        volume->addedByServer = !named(previous, value.name);
        if (value.placement)
            volume->collider = value.placement->Create(value.name.empty() ? unnamed : value.name);
        built.push_back(volume);
    }
    {
        // Second locked step: the new entries are appended, then those without a received name are
        // dropped. In the example A, B, C becomes B, C and A's object joins retired.
        std::lock_guard guard(lock);
        list.insert(list.end(), built.begin(), built.end());
        std::erase_if(list, [&](const auto& volume) {
            const bool keep = volume && std::any_of(values.begin(), values.end(), [&](const VolumeValue& v) {
                                  return v.name == volume->name;
                              });
            if (!keep && volume) retired.push_back(ObjectOf(volume->collider));
            return !keep;
        });
    }
    // Destruction waits until both locked steps are over, so the lock is not held during it.
    for (const Ref<GameObject>& object : retired) SafeDestroy(object);
    // The change event is left to the caller, since each kind of volume has its own.
    if (const auto& sync = mp.sync()) sync->CheckGameParameters();
}
}  // namespace

// Reads and checks the value at once, but leaves the rebuild to the main thread. An empty object
// is valid and removes every trigger volume.
void ServicesSession::UpdateTriggerCollider(const nlohmann::json& volumes) {
    auto values = ReadVolumes(volumes, "Trigger volumes");
    if (!values) return;
    PlayerEvents::TriggerColliders previous;
    {
        std::lock_guard guard(lock);
        // The copy shares the old volumes, which keeps them available to the change event after
        // the rebuild.
        previous = multiPlayer->triggerColliders;
    }
    Post([previous, values = std::move(*values)](ServicesSession& session) {
        MultiPlayer& mp = *session.multiPlayer;
        Rebuild(mp, session.lock, mp.triggerColliders, previous, values, "(Unnamed TriggerCollider)");
        session.events.OnTriggerCollidersChange(previous, mp.triggerColliders);
    });
}

// Follows the same path as UpdateTriggerCollider on a separate list, so a change to the shared
// steps in Rebuild affects both.
void ServicesSession::UpdateStopSyncColliders(const nlohmann::json& volumes) {
    auto values = ReadVolumes(volumes, "Stop-sync volumes");
    if (!values) return;
    PlayerEvents::StopSyncColliders previous;
    {
        std::lock_guard guard(lock);
        previous = multiPlayer->stopSyncColliders;
    }
    Post([previous, values = std::move(*values)](ServicesSession& session) {
        MultiPlayer& mp = *session.multiPlayer;
        // The last argument names the created object when the volume's own name is empty; the
        // volume itself keeps the empty name.
        Rebuild(mp, session.lock, mp.stopSyncColliders, previous, values, "(Unnamed StopSyncCollider)");
        session.events.OnStopSyncCollidersChange(previous, mp.stopSyncColliders);
    });
}

}  // namespace Orvex::MP
