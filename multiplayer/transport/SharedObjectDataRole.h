#pragma once
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orvex::MP {

class MultiPlayer;

// What the received object data asks of object synchronisation, which keeps the object registry, the
// objects' stores and caches, `gameObjectDataChangeList` and the object-data events. An object is
// registered when the registry knows its local instance id, its scene object still exists and
// carries its synchronisation component. Until one is attached, object data is dropped.
class SharedObjectDataRole {
public:
    virtual ~SharedObjectDataRole() = default;

    // The thread processing a run, with the session lock held: the local instance id of a server id.
    virtual std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverObjectId) = 0;

    // Main thread, each for a registered object only (otherwise nothing).
    // Marks the name as new in the object's cache.
    virtual void MarkNew(MultiPlayer& mp, std::int32_t instanceId, const std::string& name) = 0;
    // Caches the value and appends the instance id to the change list unless it is there.
    virtual void CacheChange(MultiPlayer& mp, std::int32_t instanceId, const std::string& name,
                             const NetValue& value) = 0;
    // Delivers the batch of every object of the change list, in order, then empties the list.
    virtual void DeliverChanges(MultiPlayer& mp) = 0;
    // Delete events for the key, then the key leaves the store; the object named by its server id.
    virtual void Remove(MultiPlayer& mp, std::int32_t serverObjectId, const std::string& key) = 0;
    // Delete events for every key, then the store is emptied; the object named by its instance id.
    virtual void Clear(MultiPlayer& mp, std::int32_t instanceId) = 0;
};

}  // namespace Orvex::MP
