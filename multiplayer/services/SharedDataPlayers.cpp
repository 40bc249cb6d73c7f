/*
 * Reads and writes player data, either this device's own, kept in the services session, or that of
 * a given player record. LocalValue and RecordValue copy a value out under the services lock, and
 * the readers build on these copies. Setters and removers change their store under that lock,
 * release it and then queue the TCP command. The index is looked up before the lock is taken,
 * because that lookup needs the core's session lock.
 */
#include "multiplayer/services/SharedData.h"

#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex::MP {

namespace {
// Leaves both outputs untouched when there is no value. A stored null still counts as found: the
// result is true, data becomes null and type becomes none.
bool GetFrom(const std::optional<NetValue>& value, NetValue& data, std::optional<ValueType>& type) {
    if (!value) return false;
    data = *value;
    type = SharedValues::TypeOfValue(*value);
    return true;
}
}  // namespace

std::optional<NetValue> SharedData::LocalValue(const std::string& name) const {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return std::nullopt;
    const auto guard = services->Lock();
    const NetValue* value = SharedValues::Find(services->playerData, name);
    // Returns a copy because Find points into the store, which may change as soon as the guard is
    // released.
    return value ? std::optional<NetValue>(*value) : std::nullopt;
}

std::optional<NetValue> SharedData::RecordValue(const PlayerInfo& player, const std::string& name) const {
    const std::shared_ptr<ServicesSession> services = session.lock();
    // Starts without a mutex, so a record is still read when the services session is gone. It is
    // declared after the session pointer and therefore destroyed first, while the mutex surely
    // still exists.
    std::unique_lock<std::mutex> guard;
    if (services) guard = services->Lock();
    const NetValue* value = SharedValues::Find(player.playerData, name);
    return value ? std::optional<NetValue>(*value) : std::nullopt;
}

bool SharedData::PlayerDataSet(const std::string& name, NetValue data) {
    const std::int32_t self = multiPlayer->playerInfo.playerServerId;
    const std::optional<std::int32_t> index = PlayerIndex(self, name);
    if (const std::shared_ptr<ServicesSession> services = session.lock()) {
        const auto guard = services->Lock();
        // Writes the session's own store and not this device's record in the player list;
        // DeliverPlayerData writes both. The data is copied here because QueueSet takes it
        // afterwards by move.
        SharedValues::Set(services->playerData, name, data);
    }
    // Runs even when the services session is gone; only the local store is skipped then.
    QueueSet("Player-Data-Name", "Player-Data-Value", self, index, name, std::move(data));
    return true;
}

bool SharedData::PlayerDataRemove(const std::string& name) {
    const std::shared_ptr<ServicesSession> services = session.lock();
    if (!services) return false;
    {
        const auto guard = services->Lock();
        // The command below is queued only if something was erased. Unlike the set and the clear,
        // a remove also fails without a services session.
        if (!SharedValues::Erase(services->playerData, name)) return false;
    }
    multiPlayer->session().TcpCommandAdd("Player-Data-Remove", multiPlayer->playerInfo.playerServerId, name);
    return true;
}

bool SharedData::PlayerDataClear() {
    if (const std::shared_ptr<ServicesSession> services = session.lock()) {
        const auto guard = services->Lock();
        services->playerData.clear();
    }
    // Queued even when the store was already empty.
    multiPlayer->session().TcpCommandAdd("Player-Data-Clear", multiPlayer->playerInfo.playerServerId, true);
    return true;
}

bool SharedData::PlayerDataCheck(const std::string& name) const {
    return LocalValue(name).has_value();
}

std::optional<ValueType> SharedData::PlayerDataGetType(const std::string& name) const {
    const std::optional<NetValue> value = LocalValue(name);
    return value ? SharedValues::TypeOfValue(*value) : std::nullopt;
}

bool SharedData::PlayerDataGet(const std::string& name, NetValue& data,
                               std::optional<ValueType>& type) const {
    return GetFrom(LocalValue(name), data, type);
}

NetValue SharedData::PlayerDataGet(const std::string& name) const {
    // A missing name and a stored false look the same here; PlayerDataCheck tells them apart.
    return LocalValue(name).value_or(NetValue(false));
}

bool SharedData::PlayerDataCheckPrivilege(const PlayerInfo& player) const {
    const MultiPlayer* mp = owner.Get();
    if (!mp) return false;
    // The manager and the owner may change any record. Others need an id equal to the record's: a
    // device with id "a" may change record "a" but not "b", and one without an id may change none.
    // Unlike manager data, playerReady is not asked for.
    if (mp->gameManager || mp->sessionOwner) return true;
    const std::optional<std::string>& self = mp->playerInfo.id();
    return self.has_value() && *self == player.playerId;
}

bool SharedData::PlayerDataSet(PlayerInfo& player, const std::string& name, NetValue data) {
    if (!PlayerDataCheckPrivilege(player)) return false;
    // Must stay outside the block below: PlayerIndex takes the core's session lock, which is not
    // to be held together with the services lock.
    const std::optional<std::int32_t> index = PlayerIndex(player.playerServerId, name);
    {
        const std::shared_ptr<ServicesSession> services = session.lock();
        std::unique_lock<std::mutex> guard;
        if (services) guard = services->Lock();
        SharedValues::Set(player.playerData, name, data);
    }
    QueueSet("Player-Data-Name", "Player-Data-Value", player.playerServerId, index, name, std::move(data));
    return true;
}

bool SharedData::PlayerDataRemove(PlayerInfo& player, const std::string& name) {
    if (!PlayerDataCheckPrivilege(player)) return false;
    {
        const std::shared_ptr<ServicesSession> services = session.lock();
        std::unique_lock<std::mutex> guard;
        if (services) guard = services->Lock();
        // Leaves before the command is queued when the name is not stored, so the server is not
        // asked to remove it.
        if (!SharedValues::Erase(player.playerData, name)) return false;
    }
    multiPlayer->session().TcpCommandAdd("Player-Data-Remove", player.playerServerId, name);
    return true;
}

bool SharedData::PlayerDataClear(PlayerInfo& player) {
    if (!PlayerDataCheckPrivilege(player)) return false;
    // The record must keep its keys here, because ClearPlayerData raises one Delete for each key
    // it still finds; clearing now would lose those events.
    multiPlayer->session().TcpCommandAdd("Player-Data-Clear", player.playerServerId, true);
    return true;
}

bool SharedData::PlayerDataCheck(const PlayerInfo& player, const std::string& name) const {
    // A stored null counts as present, although PlayerDataGetType gives none for it.
    return RecordValue(player, name).has_value();
}

std::optional<ValueType> SharedData::PlayerDataGetType(const PlayerInfo& player,
                                                       const std::string& name) const {
    const std::optional<NetValue> value = RecordValue(player, name);
    return value ? SharedValues::TypeOfValue(*value) : std::nullopt;
}

bool SharedData::PlayerDataGet(const PlayerInfo& player, const std::string& name, NetValue& data,
                               std::optional<ValueType>& type) const {
    return GetFrom(RecordValue(player, name), data, type);
}

NetValue SharedData::PlayerDataGet(const PlayerInfo& player, const std::string& name) const {
    return RecordValue(player, name).value_or(NetValue(false));
}

}  // namespace Orvex::MP
