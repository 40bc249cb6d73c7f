#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/services/SharedValues.h"
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/SharedPlayerDataRole.h"

#include <memory>
#include <optional>
#include <string>

namespace Orvex::MP {

class MultiPlayer;
class ServicesSession;
struct PlayerInfo;

// The session's shared manager data and player data as the game uses them: privileged setters that
// change the local mirror at once and queue the change for the server on TCP, readers that never
// throw, and the delivery of received changes (the player-data side of the dispatcher).
//
// - Main thread, except PlayerListed (the processing thread).
// - The variable indexes are read under the core's session lock; the players' stores and the player
//   list under the services session's lock. The two are never held together, and no event is raised
//   while either is held.
// - A name's first set queues its name command ("...-Data-Name") before its value command with index
//   0, until the server has announced the name's index.
class SharedData : public SharedPlayerDataRole, public std::enable_shared_from_this<SharedData> {
public:
    // Makes the shared data of the component's session and gives it the received player data.
    static std::shared_ptr<SharedData> Attach(MultiPlayer& multiPlayer,
                                              const std::shared_ptr<ServicesSession>& session);
    // The one attached to the component's session, or null.
    static std::shared_ptr<SharedData> Of(MultiPlayer& multiPlayer);

    // Manager data: only the game manager or the session owner, once the player is ready, changes it.
    bool ManagerDataCheckPrivilege() const;
    bool ManagerDataSet(const std::string& name, NetValue data);
    bool ManagerDataRemove(const std::string& name);  // false when the name is not stored
    bool ManagerDataClear();
    bool ManagerDataCheck(const std::string& name) const;
    std::optional<ValueType> ManagerDataGetType(const std::string& name) const;  // none: missing or null
    // False, leaving both untouched, when the name is missing.
    bool ManagerDataGet(const std::string& name, NetValue& data, std::optional<ValueType>& type) const;
    NetValue ManagerDataGet(const std::string& name) const;  // a boxed false when missing
    template <class T>
    T ManagerDataGet(const std::string& name) const {
        const NetValue* value = SharedValues::Find(ManagerStore(), name);
        return value ? SharedValues::Object2GenericType<T>(*value) : T{};
    }

    // This device's own player data: no privilege needed, connected or not.
    bool PlayerDataSet(const std::string& name, NetValue data);  // always true
    bool PlayerDataRemove(const std::string& name);              // false when the name is not stored
    bool PlayerDataClear();                                      // always true
    bool PlayerDataCheck(const std::string& name) const;
    std::optional<ValueType> PlayerDataGetType(const std::string& name) const;
    bool PlayerDataGet(const std::string& name, NetValue& data, std::optional<ValueType>& type) const;
    NetValue PlayerDataGet(const std::string& name) const;
    template <class T>
    T PlayerDataGet(const std::string& name) const {
        const std::optional<NetValue> value = LocalValue(name);
        return value ? SharedValues::Object2GenericType<T>(*value) : T{};
    }

    // Any player's record: the manager, the owner, or this device on its own record.
    bool PlayerDataCheckPrivilege(const PlayerInfo& player) const;
    bool PlayerDataSet(PlayerInfo& player, const std::string& name, NetValue data);
    bool PlayerDataRemove(PlayerInfo& player, const std::string& name);
    // Queues the clear; the record keeps its values until the server's clear for it arrives.
    bool PlayerDataClear(PlayerInfo& player);
    bool PlayerDataCheck(const PlayerInfo& player, const std::string& name) const;
    std::optional<ValueType> PlayerDataGetType(const PlayerInfo& player, const std::string& name) const;
    bool PlayerDataGet(const PlayerInfo& player, const std::string& name, NetValue& data,
                       std::optional<ValueType>& type) const;
    NetValue PlayerDataGet(const PlayerInfo& player, const std::string& name) const;
    template <class T>
    T PlayerDataGet(const PlayerInfo& player, const std::string& name) const {
        const std::optional<NetValue> value = RecordValue(player, name);
        return value ? SharedValues::Object2GenericType<T>(*value) : T{};
    }

    // SharedPlayerDataRole.
    bool PlayerListed(std::int32_t playerServerId) override;
    void DeliverPlayerData(MultiPlayer& mp, std::int32_t playerServerId,
                           const SharedDataCache& batch) override;
    void RemovePlayerData(MultiPlayer& mp, std::int32_t playerServerId, const std::string& key) override;
    void ClearPlayerData(MultiPlayer& mp, std::int32_t playerServerId) override;

private:
    SharedData(MultiPlayer& multiPlayer, const std::shared_ptr<ServicesSession>& session);
    const std::map<std::string, NetValue>& ManagerStore() const;
    std::optional<NetValue> LocalValue(const std::string& name) const;
    std::optional<NetValue> RecordValue(const PlayerInfo& player, const std::string& name) const;
    // The index of a name in the manager table, or in a player's table; none until announced.
    std::optional<std::int32_t> ManagerIndex(const std::string& name) const;
    std::optional<std::int32_t> PlayerIndex(std::int32_t playerServerId, const std::string& name) const;
    // The name command when the index is unknown, then the value command.
    void QueueSet(const char* nameCommand, const char* valueCommand, std::int32_t nameObjectId,
                  std::optional<std::int32_t> index, const std::string& name, NetValue data);
    std::shared_ptr<PlayerInfo> Listed(std::int32_t playerServerId) const;  // under the services lock
    void Raise(const std::shared_ptr<PlayerInfo>& player, const std::string& key, const NetValue& value,
               DataChangeType type) const;

    // The component owns the session that holds this object's role, and joins the processing thread
    // before it goes, so the processing thread reaches the player list directly; main-thread work
    // re-checks the handle.
    MultiPlayer* const multiPlayer;
    Ref<MultiPlayer> owner;
    std::weak_ptr<ServicesSession> session;
};

}  // namespace Orvex::MP
