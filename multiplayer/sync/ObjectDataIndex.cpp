/*
 * Looks up or drops an object's key indexes in the session's shared data, holding the lock for the
 * whole step.
 */
#include "multiplayer/sync/ObjectDataIndex.h"

#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataTables.h"

#include <mutex>

namespace Orvex::MP {

std::optional<std::int32_t> ObjectDataIndex::Find(MultiPlayer& mp, std::int32_t instanceId,
                                                  const std::string& name) {
    SessionCore& core = mp.session().core();
    std::lock_guard<std::mutex> guard(core.sessionLock);
    // An object without a table and a table without the name both give none. The table pointer is
    // used only while the lock is held.
    const SharedDataIndex* table = core.sharedData.gameObjectDataVariableIndex.Find(instanceId);
    return table != nullptr ? table->Find(name) : std::nullopt;
}

void ObjectDataIndex::Drop(MultiPlayer& mp, std::int32_t instanceId) {
    SessionCore& core = mp.session().core();
    std::lock_guard<std::mutex> guard(core.sessionLock);
    core.sharedData.DropObjectTable(instanceId);
}

}  // namespace Orvex::MP
