/*
 * Applies player data received from the server to the listed players and raises the change events.
 * Stores are read and changed under the services lock, which is released before an event, so a
 * listener can call back into SharedData without deadlock. Delivered values are stored before
 * their event, while removes and clears raise theirs first. A change to this device's own record
 * is repeated in the services session's playerData.
 */
#include "multiplayer/services/SharedData.h"

#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>

namespace Orvex::MP {

// Scans the list from the front. The shared pointer keeps the record alive after the caller has
// unlocked, even if the player leaves the list.
std::shared_ptr<PlayerInfo> SharedData::Listed(std::int32_t playerServerId) const {
    for (const auto& [id, player] : multiPlayer->playerList) {
        if (id == playerServerId) return player;
    }
    return nullptr;
}

bool SharedData::PlayerListed(std::int32_t playerServerId) {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return false;
    // The answer holds only while the guard does, which is why DeliverPlayerData looks the player
    // up again.
    const auto guard = services->Lock();
    return Listed(playerServerId) != nullptr;
}

void SharedData::Raise(const std::shared_ptr<PlayerInfo>& player, const std::string& key,
                       const NetValue& value, DataChangeType type) const {
    // This pointer keeps the session, and with it the events, alive while the listeners run. Those
    // bound to the name run before the general one.
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return;
    PlayerEvents& events = services->events;
    for (auto& [name, event] : events.onPlayerDataByName) {
        if (name == key) event(player, value, type);
    }
    events.onPlayerDataAll(player, key, value, type);
}

void SharedData::DeliverPlayerData(MultiPlayer& mp, std::int32_t playerServerId,
                                   const SharedDataCache& batch) {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return;
    const bool local = playerServerId == mp.playerInfo.playerServerId;
    for (const auto& [key, value] : batch.values) {
        std::shared_ptr<PlayerInfo> player;
        {
            // Locks once per key, not per batch: with keys a and b, a is stored and its event
            // raised before b is stored, so a listener of a still reads the old b.
            const auto guard = services->Lock();
            player = Listed(playerServerId);
            if (!player) return;  // left meanwhile, also from a listener of an earlier key
            SharedValues::Set(player->playerData, key, value);
            if (local) SharedValues::Set(services->playerData, key, value);
        }
        // Insert or Update is decided by the batch, not by whether the store already held the key.
        Raise(player, key, value, batch.IsNew(key) ? DataChangeType::Insert : DataChangeType::Update);
    }
}

void SharedData::RemovePlayerData(MultiPlayer& mp, std::int32_t playerServerId, const std::string& key) {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return;
    std::shared_ptr<PlayerInfo> player;
    {
        const auto guard = services->Lock();
        player = Listed(playerServerId);
    }
    if (!player) return;
    // The key is still stored during this event, so a listener can read the old value; the value
    // passed to it is null.
    Raise(player, key, NetValue{}, DataChangeType::Delete);
    const auto guard = services->Lock();
    SharedValues::Erase(player->playerData, key);
    if (playerServerId == mp.playerInfo.playerServerId) SharedValues::Erase(services->playerData, key);
}

void SharedData::ClearPlayerData(MultiPlayer& mp, std::int32_t playerServerId) {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return;
    std::shared_ptr<PlayerInfo> player;
    std::vector<std::string> keys;
    {
        const auto guard = services->Lock();
        player = Listed(playerServerId);
        if (!player) return;
        // Copies the keys because the events run unlocked, and a listener that changes the store
        // would break an iteration over it.
        for (const auto& entry : player->playerData) keys.push_back(entry.first);
    }
    // Raises one Delete for each copied key; an empty record raises none.
    for (const std::string& key : keys) Raise(player, key, NetValue{}, DataChangeType::Delete);
    const auto guard = services->Lock();
    player->playerData.clear();
    if (playerServerId == mp.playerInfo.playerServerId) services->playerData.clear();
}

}  // namespace Orvex::MP
