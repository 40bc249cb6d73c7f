#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/SharedObjectDataRole.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Orvex::MP {

class NetworkObject;
class SessionCore;
class SyncLayer;

// Received object data, on the synchronisation side: the staging of a packet's changes in the
// objects' caches, their delivery once per packet, removals and clears, and the change events.
//
// - Events of one change, in order: the library's per-object entry, its per-key entry, its
//   all-changes event, then (only while the object's component is enabled) the synchronisation settings'
//   per-key entry and all-changes event. Missing entries are skipped.
// - An object that is not registered, destroyed or lost its component is skipped silently.
// - Main thread, except InstanceIdOfServerId (the receive thread, under the session lock).
class ObjectDataDelivery : public SharedObjectDataRole {
public:
    explicit ObjectDataDelivery(SyncLayer& layer) : layer(&layer) {}

    // Attaches a delivery for the layer to the library's session; Detach (main thread, when the
    // layer goes) makes steps still queued for it do nothing.
    static std::shared_ptr<ObjectDataDelivery> Attach(MultiPlayer& mp, SyncLayer& layer);
    void Detach();

    std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverObjectId) override;
    void MarkNew(MultiPlayer& mp, std::int32_t instanceId, const std::string& name) override;
    void CacheChange(MultiPlayer& mp, std::int32_t instanceId, const std::string& name,
                     const NetValue& value) override;
    void DeliverChanges(MultiPlayer& mp) override;
    void Remove(MultiPlayer& mp, std::int32_t serverObjectId, const std::string& key) override;
    void Clear(MultiPlayer& mp, std::int32_t instanceId) override;

    // The events of one change of the object's data.
    static void Raise(MultiPlayer& mp, const Ref<NetworkObject>& object, const std::string& key,
                      const NetValue& value, DataChangeType type);

private:
    Ref<NetworkObject> Registered(std::int32_t instanceId);

    SyncLayer* layer;  // guarded by the session lock against the receive thread
    std::weak_ptr<SessionCore> core;
};

}  // namespace Orvex::MP
