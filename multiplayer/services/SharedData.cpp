/*
 * Attaches the shared data object to a session and carries out the manager side of it. A manager
 * setter checks the privilege, changes the component's managerData at once and queues a TCP
 * command; the readers look only at that local map, so they see a new value before the server has
 * answered. Of finds the attached object again through the core's role slot, which is guarded by
 * the session lock, as are the index tables.
 */
#include "multiplayer/services/SharedData.h"

#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"

#include <mutex>

namespace Orvex::MP {

// The component is kept twice: a plain pointer for direct use and a handle that can be asked
// whether it still exists. The session is held weakly, so this object does not prolong its life.
SharedData::SharedData(MultiPlayer& multiPlayer, const std::shared_ptr<ServicesSession>& session)
    : multiPlayer(&multiPlayer), owner(&multiPlayer), session(session) {}

std::shared_ptr<SharedData> SharedData::Attach(MultiPlayer& multiPlayer,
                                               const std::shared_ptr<ServicesSession>& session) {
    // Uses new because the constructor is private and std::make_shared could not call it.
    std::shared_ptr<SharedData> shared(new SharedData(multiPlayer, session));
    SessionCore& core = multiPlayer.session().core();
    std::lock_guard guard(core.sessionLock);
    // A later Attach on the same core replaces this object, and Of then returns the newer one.
    core.sharedData.playerData = shared;
    return shared;
}

std::shared_ptr<SharedData> SharedData::Of(MultiPlayer& multiPlayer) {
    SessionCore& core = multiPlayer.session().core();
    std::lock_guard guard(core.sessionLock);
    // The cast gives null both for an empty slot and for a role of another class.
    return std::dynamic_pointer_cast<SharedData>(core.sharedData.playerData);
}

const std::map<std::string, NetValue>& SharedData::ManagerStore() const {
    // The result is a reference, so the empty map must outlive the call; a plain local would
    // dangle.
    static const std::map<std::string, NetValue> none;
    const MultiPlayer* mp = owner.Get();
    return mp ? mp->managerData : none;
}

std::optional<std::int32_t> SharedData::ManagerIndex(const std::string& name) const {
    SessionCore& core = multiPlayer->session().core();
    std::lock_guard guard(core.sessionLock);
    return core.sharedData.managerDataVariableIndex.Find(name);
}

std::optional<std::int32_t> SharedData::PlayerIndex(std::int32_t playerServerId,
                                                    const std::string& name) const {
    SessionCore& core = multiPlayer->session().core();
    std::lock_guard guard(core.sessionLock);
    const SharedDataIndex* table = core.sharedData.playerDataVariableIndex.Find(playerServerId);
    // A player without a table and a name not yet in it both give no index.
    return table ? table->Find(name) : std::nullopt;
}

// With no index, nameObjectId 7 and name "score" queue the name command (7, "score") and then the
// value command (0, data). With index 4 only the value command (4, data) is queued.
void SharedData::QueueSet(const char* nameCommand, const char* valueCommand, std::int32_t nameObjectId,
                          std::optional<std::int32_t> index, const std::string& name, NetValue data) {
    MultiPlayerSession& connection = multiPlayer->session();
    if (!index) connection.TcpCommandAdd(nameCommand, nameObjectId, name);
    connection.TcpCommandAdd(valueCommand, index.value_or(0), std::move(data));
}

bool SharedData::ManagerDataCheckPrivilege() const {
    const MultiPlayer* mp = owner.Get();
    // Setters call this first, so they use the plain component pointer only after the handle has
    // proved live.
    return mp && (mp->gameManager || mp->sessionOwner) && mp->networkInfo.playerReady;
}

bool SharedData::ManagerDataSet(const std::string& name, NetValue data) {
    if (!ManagerDataCheckPrivilege()) return false;
    // Copies the data into the map before the last use moves it into the queue; the other order
    // would store a moved-from value.
    multiPlayer->managerData[name] = data;
    QueueSet("Manager-Data-Name", "Manager-Data-Value", 0, ManagerIndex(name), name, std::move(data));
    return true;
}

bool SharedData::ManagerDataRemove(const std::string& name) {
    // The short circuit keeps erase from running without the privilege, and a name that is not
    // stored queues nothing.
    if (!ManagerDataCheckPrivilege() || multiPlayer->managerData.erase(name) == 0) return false;
    multiPlayer->session().TcpCommandAdd("Manager-Data-Remove", 0, name);
    return true;
}

bool SharedData::ManagerDataClear() {
    if (!ManagerDataCheckPrivilege()) return false;
    multiPlayer->managerData.clear();
    multiPlayer->session().TcpCommandAdd("Manager-Data-Clear", 0, true);
    return true;
}

bool SharedData::ManagerDataCheck(const std::string& name) const {
    return SharedValues::Find(ManagerStore(), name) != nullptr;
}

std::optional<ValueType> SharedData::ManagerDataGetType(const std::string& name) const {
    const NetValue* value = SharedValues::Find(ManagerStore(), name);
    // Gives none for a missing name and a stored null alike; ManagerDataCheck tells them apart.
    return value ? SharedValues::TypeOfValue(*value) : std::nullopt;
}

bool SharedData::ManagerDataGet(const std::string& name, NetValue& data,
                                std::optional<ValueType>& type) const {
    const NetValue* value = SharedValues::Find(ManagerStore(), name);
    if (!value) return false;
    data = *value;
    type = SharedValues::TypeOfValue(*value);
    return true;
}

NetValue SharedData::ManagerDataGet(const std::string& name) const {
    const NetValue* value = SharedValues::Find(ManagerStore(), name);
    return value ? *value : NetValue(false);
}

}  // namespace Orvex::MP
