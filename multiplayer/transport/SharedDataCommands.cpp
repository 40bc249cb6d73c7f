/*
 * Applies the server's shared-data commands to the manager, player and object stores. Index
 * commands bind a number to a key name; New and Change carry just that number, so they find
 * nothing until its Index has been handled. Manager and player changes gather in caches, which
 * RunEnded posts to the main thread as whole batches, while object changes are posted singly and
 * closed by one delivery step. Index tables and role pointers are read under sessionLock, and the
 * work on the stores themselves happens in the posted steps.
 */
#include "multiplayer/transport/SharedDataCommands.h"

#include "engine/core/Log.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataTables.h"
#include "multiplayer/transport/SharedObjectDataRole.h"
#include "multiplayer/transport/SharedPlayerDataRole.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace Orvex::MP {

namespace {
enum class Store { Manager, Player, Object };
enum class Verb { Index, New, Change, Remove, Clear };

// The outputs count only when this returns true, as store may be set before the verb turns out to
// be unknown. "Player-Data-Change" loses its 12-character prefix and leaves "Change".
bool Parse(std::string_view name, Store& store, Verb& verb) {
    // The dispatcher has matched the name to this family already: the prefix tells the store.
    std::string_view rest;
    if (name.starts_with("Manager-Data-")) {
        store = Store::Manager;
        rest = name.substr(13);
    } else if (name.starts_with("Player-Data-")) {
        store = Store::Player;
        rest = name.substr(12);
    } else if (name.starts_with("GameObject-Data-")) {
        store = Store::Object;
        rest = name.substr(16);
    } else {
        return false;
    }
    if (rest == "Change") {
        verb = Verb::Change;
    } else if (rest == "Index") {
        verb = Verb::Index;
    } else if (rest == "New") {
        verb = Verb::New;
    } else if (rest == "Remove") {
        verb = Verb::Remove;
    } else if (rest == "Clear") {
        verb = Verb::Clear;
    } else {
        return false;
    }
    return true;
}

// The name and index of an "Index" command: a text array of a name and a decimal 32-bit integer.
std::pair<std::string_view, std::int32_t> IndexOf(const ServerCommand& command) {
    // The name returned is a view into this value, so it must not be used after the command is
    // gone.
    const auto* parts = std::get_if<std::vector<std::string>>(&command.value);
    if (!parts || parts->size() < 2) throw std::invalid_argument("its value is not a name and an index");
    const std::string& name = (*parts)[0];
    const std::string& text = (*parts)[1];
    if (name.size() > SharedDataTables::MaxNameLength) throw std::invalid_argument("its name is too long");
    std::int32_t index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // from_chars stops at the first character it cannot use, so comparing end rejects "12x", which
    // would otherwise pass as 12. A value outside 32 bits comes back as an error, and "-5" is
    // accepted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("its index is not a decimal 32-bit integer");
    return {name, index};
}

const std::string& KeyOf(const ServerCommand& command) {
    const auto* key = std::get_if<std::string>(&command.value);
    if (!key) throw std::invalid_argument("its value is not a key name");
    return *key;
}

// The caches belong to one connection: a run of a newer one starts from empty caches.
void Prepare(SharedDataTables& t, std::uint64_t generation) {
    // Command and RunEnded both come through here, so whichever is first to see a new generation
    // drops the leftovers. The index tables are not touched.
    if (t.cacheGeneration == generation) return;
    t.cacheGeneration = generation;
    t.managerDataCache.Clear();
    t.playerDataCache.Clear();
    t.playerDataChangeList.clear();
    t.gameObjectDataChangePosted = false;
    t.runServices.reset();
    // Has to be reset together with the pointer; left true, it would make the next Change take the
    // null pointer for a finished lookup.
    t.runServicesKnown = false;
}

// Never returns, which lets Index use its table pointer right after the null check. The exception
// also releases the sessionLock guard held there.
[[noreturn]] void Refused() {
    throw std::invalid_argument(
        "its table is full (" + std::to_string(SharedDataIndex::MaxNames) + " names, " +
        std::to_string(SharedDataTablesById<SharedDataIndex>::MaxTables) + " tables)");
}

// Listeners of this one key are called before the listeners of all keys.
void RaiseManager(MultiPlayer& mp, const std::string& key, const NetValue& value, DataChangeType type) {
    if (const auto found = mp.onManagerDataByName.find(key); found != mp.onManagerDataByName.end())
        found->second.Invoke(value, type);
    mp.onManagerDataAll.Invoke(key, value, type);
}

void Index(SessionCore& core, const ServerCommand& command, Store store) {
    const auto [name, index] = IndexOf(command);
    SharedDataTables& t = core.sharedData;
    std::lock_guard<std::mutex> guard(core.sessionLock);
    SharedDataIndex* table = nullptr;
    std::optional<std::int32_t> objectId;
    if (store == Store::Manager) {
        table = &t.managerDataVariableIndex;
    } else if (store == Store::Player) {
        table = t.playerDataVariableIndex.FindOrAdd(command.objectId);
    } else {
        if (!t.objectData) return;
        // Object tables are keyed by instance id, so the server's id is translated first. An
        // object without a known instance id has its command dropped without an error.
        const std::optional<std::int32_t> instanceId = t.objectData->InstanceIdOfServerId(command.objectId);
        if (!instanceId) return;
        table = t.gameObjectDataVariableIndex.FindOrAdd(*instanceId);
        objectId = instanceId;
    }
    if (!table) Refused();
    // Set may add a name or just renumber one, and the size difference tells which: 4 to 5 adds 1
    // to totalNames, a renumbering adds 0.
    const std::size_t before = table->Size();
    // At the overall limit a name that the table already holds can still get another index; only a
    // new name is refused.
    if (t.totalNames >= SharedDataTables::MaxTotalNames && !table->Find(name)) Refused();
    // Read before Set overwrites it, because ObjectIndexChanged needs the old index as well as the
    // new one.
    const std::optional<std::int32_t> previous = objectId ? table->Find(name) : std::nullopt;
    if (!table->Set(name, index)) Refused();
    t.totalNames += table->Size() - before;
    if (objectId) t.ObjectIndexChanged(*objectId, *table, previous, index);
}

// The name of index N in every table of a store by id, in table order, with its place in the table.
struct Named {
    std::int32_t id = 0;
    std::size_t position = 0;
    // A copy, not a reference into the table, so it can be used after sessionLock is released.
    std::string name;
};
// Call with sessionLock held, as the tables are walked directly. Tables that do not hold the index
// add nothing.
std::vector<Named> NamesOf(const SharedDataTablesById<SharedDataIndex>& tables, std::int32_t index) {
    std::vector<Named> found;
    for (const auto& [id, table] : tables) {
        if (const auto at = table.PositionOf(index)) found.push_back(Named{id, *at, table.NameAt(*at)});
    }
    return found;
}

// The same for object tables, through the index's holders.
std::vector<Named> ObjectNamesOf(SharedDataTables& t, std::int32_t index) {
    std::vector<Named> found;
    // Visits just the ids listed for this index, so the cost does not grow with the number of
    // object tables.
    const auto holders = t.gameObjectDataHolders.find(index);
    if (holders == t.gameObjectDataHolders.end()) return found;
    for (const std::int32_t id : holders->second) {
        const SharedDataIndex* table = t.gameObjectDataVariableIndex.Find(id);
        if (table == nullptr) continue;
        if (const auto at = table->PositionOf(index)) found.push_back(Named{id, *at, table->NameAt(*at)});
    }
    return found;
}

void NewOrChange(SessionCore& core, const ServerCommand& command, Store store, bool change,
                 const SharedDataCommands::ServicesSource& services) {
    SharedDataTables& t = core.sharedData;
    std::optional<NetValue> value;
    if (change) {
        // The services are fetched at most once per run, on its first Change. The separate flag
        // keeps a lookup that gave null from being repeated for each further Change.
        if (!t.runServicesKnown) {
            t.runServices = services ? services() : nullptr;
            t.runServicesKnown = true;
        }
        if (t.runServices) value = t.runServices->ParseDataChange(command.codec);
        if (!value) return;  // a type that converts to nothing stores nothing
    }
    // For New and Change the command's objectId field holds the key's index, not the id of a
    // player or object.
    const std::int32_t index = command.objectId;
    if (store == Store::Manager) {
        std::lock_guard<std::mutex> guard(core.sessionLock);
        const std::optional<std::size_t> at = t.managerDataVariableIndex.PositionOf(index);
        if (!at) return;
        const std::string& name = t.managerDataVariableIndex.NameAt(*at);
        if (change) {
            // The value can be moved here because there is a single manager store; the loop below
            // copies it, since several ids may share the index.
            t.managerDataCache.Set(*at, name, std::move(*value));
        } else {
            t.managerDataCache.Mark(name);
        }
        return;
    }
    std::shared_ptr<SharedPlayerDataRole> players;
    std::shared_ptr<SharedObjectDataRole> objects;
    std::vector<Named> names;
    {
        std::lock_guard<std::mutex> guard(core.sessionLock);
        // The shared pointers keep the roles alive after the lock is released, so the calls on
        // them below are made without holding it.
        players = t.playerData;
        objects = t.objectData;
        names = store == Store::Player ? NamesOf(t.playerDataVariableIndex, index) : ObjectNamesOf(t, index);
    }
    // One command can reach several owners: if players 2 and 5 both have a name under index 7, a
    // Change of 7 is cached for both.
    for (auto& [id, position, name] : names) {
        if (store == Store::Player) {
            if (!players || !players->PlayerListed(id)) continue;
            SharedDataCache* cache = t.playerDataCache.FindOrAdd(id);
            if (!cache) continue;
            if (change) {
                // Each id is listed once, in the order of first change, so RunEnded posts one
                // batch per player however many keys changed.
                if (std::find(t.playerDataChangeList.begin(), t.playerDataChangeList.end(), id) ==
                    t.playerDataChangeList.end())
                    t.playerDataChangeList.push_back(id);
                cache->Set(position, name, *value);
            } else {
                // A mark alone does not put the player on the change list; it stays in the cache
                // until a Change for that player gets delivered.
                cache->Mark(name);
            }
        } else if (objects) {
            if (change) {
                // Tells RunEnded to post the DeliverChanges step that follows the CacheChange
                // steps of this run.
                t.gameObjectDataChangePosted = true;
                core.PostStep(command.generation,
                              [objects, id, name = std::move(name), v = *value](MultiPlayer& mp) {
                                  objects->CacheChange(mp, id, name, v);
                              });
            } else {
                core.PostStep(command.generation, [objects, id, name = std::move(name)](MultiPlayer& mp) {
                    objects->MarkNew(mp, id, name);
                });
            }
        }
    }
}

void RemoveOrClear(SessionCore& core, const ServerCommand& command, Store store, bool remove) {
    std::string key = remove ? KeyOf(command) : std::string();
    // Here objectId is handed to the role as an id, whereas NewOrChange reads the same field as a
    // key index.
    const std::int32_t id = command.objectId;
    if (store == Store::Manager) {
        if (remove) {
            core.PostStep(command.generation, [key = std::move(key)](MultiPlayer& mp) {
                // The event goes out before the erase, so a listener can still find the old value
                // in managerData. It is raised even when the key is not stored.
                RaiseManager(mp, key, NetValue{}, DataChangeType::Delete);
                mp.managerData.erase(key);
            });
        } else {
            core.PostStep(command.generation, [](MultiPlayer& mp) {
                // The keys are copied first because a listener may alter managerData, which could
                // invalidate an iterator into it.
                std::vector<std::string> keys;
                for (const auto& entry : mp.managerData) keys.push_back(entry.first);
                for (const std::string& name : keys)
                    RaiseManager(mp, name, NetValue{}, DataChangeType::Delete);
                mp.managerData.clear();
            });
        }
        return;
    }
    std::shared_ptr<SharedPlayerDataRole> players;
    std::shared_ptr<SharedObjectDataRole> objects;
    {
        // Same pattern as in NewOrChange: take the role pointers under the lock, then post without
        // it. A store whose role is not set ignores the command.
        std::lock_guard<std::mutex> guard(core.sessionLock);
        players = core.sharedData.playerData;
        objects = core.sharedData.objectData;
    }
    if (store == Store::Player && players) {
        core.PostStep(command.generation, [players, id, remove, key = std::move(key)](MultiPlayer& mp) {
            if (remove) {
                players->RemovePlayerData(mp, id, key);
            } else {
                players->ClearPlayerData(mp, id);
            }
        });
    } else if (store == Store::Object && objects) {
        core.PostStep(command.generation, [objects, id, remove, key = std::move(key)](MultiPlayer& mp) {
            if (remove) {
                objects->Remove(mp, id, key);
            } else {
                objects->Clear(mp, id);
            }
        });
    }
}
}  // namespace

// A malformed value or a full table leaves this as std::invalid_argument, thrown by the helpers
// and not caught here; an unknown name is ignored.
void SharedDataCommands::Command(SessionCore& core, const ServerCommand& command,
                                 const ServicesSource& services) {
    Store store = Store::Manager;
    Verb verb = Verb::Index;
    if (!Parse(command.name, store, verb)) return;
    // Must come before the switch, so that no verb adds to caches filled by an earlier connection.
    Prepare(core.sharedData, command.generation);
    switch (verb) {
        case Verb::Index:
            Index(core, command, store);
            return;
        case Verb::New:
        case Verb::Change:
            NewOrChange(core, command, store, verb == Verb::Change, services);
            return;
        case Verb::Remove:
        case Verb::Clear:
            RemoveOrClear(core, command, store, verb == Verb::Remove);
            return;
    }
}

// Call once the commands of a run have been handled: until then, cached manager and player changes
// have not been posted.
void SharedDataCommands::RunEnded(SessionCore& core, std::uint64_t generation) {
    SharedDataTables& t = core.sharedData;
    Prepare(t, generation);
    // Dropped at the end of each run, so the next one that carries a Change fetches the services
    // afresh.
    t.runServices.reset();
    t.runServicesKnown = false;
    std::shared_ptr<SharedPlayerDataRole> players;
    std::shared_ptr<SharedObjectDataRole> objects;
    {
        std::lock_guard<std::mutex> guard(core.sessionLock);
        players = t.playerData;
        objects = t.objectData;
    }
    // Posted after the single CacheChange steps, which were queued while the run's commands were
    // handled.
    if (t.gameObjectDataChangePosted && objects) {
        core.PostStep(generation, [objects](MultiPlayer& mp) { objects->DeliverChanges(mp); });
    }
    t.gameObjectDataChangePosted = false;
    for (const std::int32_t id : t.playerDataChangeList) {
        SharedDataCache* cache = t.playerDataCache.Find(id);
        if (!cache) continue;
        if (players && players->PlayerListed(id)) {
            // The step owns the moved batch, so this thread can fill the cache again before the
            // main thread has delivered it.
            core.PostStep(generation, [players, id, batch = std::move(*cache)](MultiPlayer& mp) {
                players->DeliverPlayerData(mp, id, batch);
            });
        }
        // A player no longer listed loses the run's changes too: nothing reaches it later.
        cache->Clear();
    }
    t.playerDataChangeList.clear();
    // Empty looks at values only. A run that brought just marks posts nothing and keeps them, so a
    // Change of such a key in a later run of this connection still arrives as Insert.
    if (!t.managerDataCache.Empty()) {
        core.PostStep(generation, [batch = std::move(t.managerDataCache)](MultiPlayer& mp) {
            for (const auto& [key, value] : batch.values) {
                const DataChangeType type =
                    batch.IsNew(key) ? DataChangeType::Insert : DataChangeType::Update;
                mp.managerData[key] = value;  // before the events, so listeners read the new value
                RaiseManager(mp, key, value, type);
            }
        });
        // A moved-from container has no guaranteed content, so the clear gives the next run a
        // known empty cache.
        t.managerDataCache.Clear();  // the moved-from batch, new marks included
    }
}

}  // namespace Orvex::MP
