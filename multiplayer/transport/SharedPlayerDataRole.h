#pragma once
#include "multiplayer/transport/SharedDataCache.h"

#include <cstdint>
#include <string>

namespace Orvex::MP {

class MultiPlayer;

// What the received player data asks of the services layer, which keeps the player list, the
// players' stores and the player-data events. Until one is attached, player data is dropped.
class SharedPlayerDataRole {
public:
    virtual ~SharedPlayerDataRole() = default;

    // The thread processing a run (never under the session lock): whether the player list holds the id.
    virtual bool PlayerListed(std::int32_t playerServerId) = 0;

    // Main thread. A batch of one player's changes: per key in order, the store is written, then
    // the key's events are raised (Insert for a key of `batch.marks`, Update otherwise). Nothing for
    // a player no longer listed.
    virtual void DeliverPlayerData(MultiPlayer& mp, std::int32_t playerServerId,
                                   const SharedDataCache& batch) = 0;
    // Delete events for the key, then the key leaves the player's store (the events are raised whether
    // or not the store holds it); nothing for a player not listed.
    virtual void RemovePlayerData(MultiPlayer& mp, std::int32_t playerServerId, const std::string& key) = 0;
    // Delete events for every key of the player's store, then the store is emptied.
    virtual void ClearPlayerData(MultiPlayer& mp, std::int32_t playerServerId) = 0;
};

}  // namespace Orvex::MP
