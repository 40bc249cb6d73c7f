#pragma once
#include "multiplayer/transport/SharedDataCache.h"
#include "multiplayer/transport/SharedDataIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvex::MP {

class MultiPlayerServices;
class SharedObjectDataRole;
class SharedPlayerDataRole;

// Tables of one shared-data store per id (a player's server id, an object's local instance id), in
// the order of their first addition; bounded like the tables they hold.
template <class V>
class SharedDataTablesById {
public:
    static constexpr std::size_t MaxTables = 4096;

    V* Find(std::int32_t id) {
        const auto found = positions.find(id);
        return found == positions.end() ? nullptr : &tables[found->second].second;
    }
    // The id's table, created when missing; null when it is missing and there is no room.
    V* FindOrAdd(std::int32_t id) {
        if (V* found = Find(id)) return found;
        if (tables.size() >= MaxTables) return nullptr;
        positions.emplace(id, tables.size());
        return &tables.emplace_back(id, V{}).second;
    }
    // Forgets the id's table; later tables move up a place.
    void Erase(std::int32_t id) {
        const auto found = positions.find(id);
        if (found == positions.end()) return;
        const std::size_t at = found->second;
        positions.erase(found);
        tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [other, position] : positions) {
            if (position > at) --position;
        }
    }
    bool Empty() const { return tables.empty(); }
    void Clear() {
        tables.clear();
        positions.clear();
    }
    auto begin() { return tables.begin(); }
    auto end() { return tables.end(); }
    auto begin() const { return tables.begin(); }
    auto end() const { return tables.end(); }

private:
    std::vector<std::pair<std::int32_t, V>> tables;
    std::unordered_map<std::int32_t, std::size_t> positions;
};

// The shared-data state that the dispatcher and the setters on the main thread share, kept on the
// session's core.
//
// - Under the core's session lock: the three index tables and the two roles. The setters of manager
//   and player data read the index tables on the main thread; the processing thread writes them.
// - The processing side alone (one run at a time): the change caches of manager and player data,
//   the player change list and the run's object-change flag. They belong to one connection:
//   a run of a newer one starts from empty caches.
struct SharedDataTables {
    // Bounds of what the server can make us keep: a name's length, and the names of every table.
    static constexpr std::size_t MaxNameLength = 256;
    static constexpr std::size_t MaxTotalNames = 65536;

    // Under the session lock.
    SharedDataIndex managerDataVariableIndex;
    SharedDataTablesById<SharedDataIndex> playerDataVariableIndex;      // by player server id
    SharedDataTablesById<SharedDataIndex> gameObjectDataVariableIndex;  // by local instance id
    // Index to the objects whose table holds it, in order of first holding: a change reaches its
    // objects without a look at every table.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> gameObjectDataHolders;
    std::shared_ptr<SharedPlayerDataRole> playerData;
    std::shared_ptr<SharedObjectDataRole> objectData;
    std::size_t totalNames = 0;  // in all three index tables

    // The processing side.
    SharedDataCache managerDataCache;                       // with managerDataCacheNew as its marks
    SharedDataTablesById<SharedDataCache> playerDataCache;  // with playerDataCacheNew, per player
    std::vector<std::int32_t> playerDataChangeList;
    bool gameObjectDataChangePosted = false;           // the run posted an object-data change step
    std::uint64_t cacheGeneration = 0;                 // the connection the caches belong to
    std::shared_ptr<MultiPlayerServices> runServices;  // the run's value converter, once asked for
    bool runServicesKnown = false;

    // An ordinary disconnect: the index tables of the ended session go (under the session lock).
    void ResetIndexTables() {
        managerDataVariableIndex.Clear();
        playerDataVariableIndex.Clear();
        gameObjectDataVariableIndex.Clear();
        gameObjectDataHolders.clear();
        totalNames = 0;
    }

    // A name of the object's table now holds `index`, which replaced `previous` (if any).
    void ObjectIndexChanged(std::int32_t instanceId, const SharedDataIndex& table,
                            std::optional<std::int32_t> previous, std::int32_t index) {
        if (previous && *previous != index && !table.PositionOf(*previous)) DropHolder(*previous, instanceId);
        std::vector<std::int32_t>& holders = gameObjectDataHolders[index];
        if (std::find(holders.begin(), holders.end(), instanceId) == holders.end())
            holders.push_back(instanceId);
    }
    // A destroyed object's table goes, with its names and its places in the holder lists.
    void DropObjectTable(std::int32_t instanceId) {
        const SharedDataIndex* table = gameObjectDataVariableIndex.Find(instanceId);
        if (table == nullptr) return;
        totalNames -= std::min(totalNames, table->Size());
        for (const auto& entry : *table) DropHolder(entry.second, instanceId);
        gameObjectDataVariableIndex.Erase(instanceId);
    }

private:
    void DropHolder(std::int32_t index, std::int32_t instanceId) {
        const auto found = gameObjectDataHolders.find(index);
        if (found == gameObjectDataHolders.end()) return;
        std::erase(found->second, instanceId);
        if (found->second.empty()) gameObjectDataHolders.erase(found);
    }
};

}  // namespace Orvex::MP
