// The object's shared data: privileged changes, the pending state and the readers.
#include "multiplayer/sync/NetworkObject.h"

#include "multiplayer/sync/ObjectDataIndex.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
// Linear search that keeps the store in insertion order; returns end() when the key is missing.
// The iterator is good only until the store changes.
NetworkObject::DataStore::iterator FindIn(NetworkObject::DataStore& store, const std::string& name) {
    return std::find_if(store.begin(), store.end(), [&](const auto& entry) { return entry.first == name; });
}

// Keeps one entry per key. Set a, set b, remove a leaves a as a removal, followed by b as a set.
void MarkPending(std::vector<std::pair<std::string, bool>>& pending, const std::string& name, bool set) {
    const auto found =
        std::find_if(pending.begin(), pending.end(), [&](const auto& entry) { return entry.first == name; });
    if (found != pending.end()) {
        found->second = set;  // the last change of a key wins, in the place of its first
    } else {
        pending.emplace_back(name, set);
    }
}
}  // namespace

bool NetworkObject::GameObjectDataCheckPrivilege() {
    const MultiPlayer* mp = Library();
    if (mp == nullptr) return false;
    const std::optional<std::string>& localId = mp->playerInfo.id();
    // An absent local id never counts as the owner, even if playerClientId is empty. Game manager
    // and session owner pass without owning the object.
    return (localId && *localId == playerClientId) || mp->gameManager || mp->sessionOwner;
}

bool NetworkObject::GameObjectDataReady() {
    return FindMultiPlayer() && ready;
}

// The local mirror changes first, whether or not the server can be told yet. An existing key is
// overwritten in its place, so keys stay unique and ordered.
bool NetworkObject::GameObjectDataSet(const std::string& name, NetValue data) {
    if (!GameObjectDataCheckPrivilege()) return false;
    if (auto found = FindIn(gameObjectData, name); found != gameObjectData.end()) {
        found->second = data;
    } else {
        gameObjectData.emplace_back(name, data);
    }
    if (!GameObjectDataReady()) {
        // Only the key is noted. The value is read from the mirror when the pending state is sent,
        // so several sets before that lead to one message with the latest value.
        MarkPending(gameObjectDataPending, name, true);
        return true;
    }
    MultiPlayer& mp = *Library();
    // Until the server has announced the key's index, its name goes ahead of the value.
    const std::optional<std::int32_t> index = ObjectDataIndex::Find(mp, instanceId, name);
    if (!index) mp.tcpNetworkPackage->CommandAdd("GameObject-Data-Name", instanceId, name);
    // With a known index of 5, only the value goes out, tagged 5. With none, the name goes first
    // and the value carries 0. The mirror holds its own copy, so the data can be moved here.
    mp.tcpNetworkPackage->CommandAdd("GameObject-Data-Value", index.value_or(0), std::move(data));
    return true;
}

bool NetworkObject::GameObjectDataRemove(const std::string& name) {
    if (!GameObjectDataCheckPrivilege()) return false;
    const auto found = FindIn(gameObjectData, name);
    // A missing key returns false and neither sends nor marks anything.
    if (found == gameObjectData.end()) return false;
    gameObjectData.erase(found);
    if (GameObjectDataReady()) {
        Library()->tcpNetworkPackage->CommandAdd("GameObject-Data-Remove", instanceId, name);
    } else {
        MarkPending(gameObjectDataPending, name, false);
    }
    return true;
}

bool NetworkObject::GameObjectDataClear() {
    if (!GameObjectDataCheckPrivilege()) return false;
    gameObjectData.clear();
    if (GameObjectDataReady()) {
        Library()->tcpNetworkPackage->CommandAdd("GameObject-Data-Clear", instanceId, true);
    } else {
        gameObjectDataPendingClear = true;  // pending sets and removals stay
    }
    return true;
}

void NetworkObject::GameObjectDataPendingProcess() {
    // The clear has to go before the sets, or it would wipe them. After set a, clear, set b while
    // not ready, the clear is sent first, a is skipped because the mirror no longer holds it, and
    // b is sent.
    if (gameObjectDataPendingClear && Library() != nullptr) {
        Library()->tcpNetworkPackage->CommandAdd("GameObject-Data-Clear", objectClientId, true);
        gameObjectDataPendingClear = false;
    }
    // The registration description already carried the data as it then was: a pending removal
    // needs no message (the key is absent, so the remove sends nothing), a set is sent again.
    const auto pending = std::move(gameObjectDataPending);
    // The list is emptied before the loop because the set and remove calls below may mark keys
    // pending again if the object is still not ready. Those marks then land in a fresh list, not
    // in the one being walked.
    gameObjectDataPending.clear();
    for (const auto& [key, set] : pending) {
        if (set) {
            // The pointer leads into the mirror that the set then writes to. This works because
            // the value is passed by copy.
            if (const NetValue* value = GameObjectDataFind(key)) GameObjectDataSet(key, *value);
        } else {
            GameObjectDataRemove(key);
        }
    }
}

// The pointer is valid only until gameObjectData next changes, since adding or erasing can move
// the entries.
const NetValue* NetworkObject::GameObjectDataFind(const std::string& name) const {
    const auto found = std::find_if(gameObjectData.begin(), gameObjectData.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    return found == gameObjectData.end() ? nullptr : &found->second;
}

// A key that holds null counts as present here, while GameObjectDataGetType reports none for it.
bool NetworkObject::GameObjectDataCheck(const std::string& name) const {
    return GameObjectDataFind(name) != nullptr;
}

std::optional<ValueType> NetworkObject::GameObjectDataGetType(const std::string& name) const {
    const NetValue* value = GameObjectDataFind(name);
    if (value == nullptr || std::holds_alternative<std::monostate>(*value)) return std::nullopt;
    return TypeOf(*value);
}

// A missing key leaves both outputs untouched. A stored null returns true with an empty type, so
// the result and the type answer different questions.
bool NetworkObject::GameObjectDataGet(const std::string& name, NetValue& data,
                                      std::optional<ValueType>& type) const {
    const NetValue* value = GameObjectDataFind(name);
    if (value == nullptr) return false;
    data = *value;
    type = GameObjectDataGetType(name);
    return true;
}

// A stored false and a missing key look the same here; GameObjectDataCheck tells them apart.
NetValue NetworkObject::GameObjectDataGet(const std::string& name) const {
    const NetValue* value = GameObjectDataFind(name);
    return value != nullptr ? *value : NetValue(false);
}

// The instance id is the same key the index lookup in GameObjectDataSet uses. Without a
// MultiPlayer there is no table to drop from.
void NetworkObject::OnDestroy() {
    // The server's index table of a destroyed object is never read again.
    if (MultiPlayer* mp = Library()) ObjectDataIndex::Drop(*mp, instanceId);
}

}  // namespace Orvex::MP
