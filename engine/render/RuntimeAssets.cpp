/*
 * Keeps run-time assets alive in one process-wide map keyed by their address. The first asset
 * stored also installs an engine reset hook that empties the map. Both ways out, a single release
 * and a full reset, take the asset out of the map, then invalidate its handles, then destroy it.
 */
#include "engine/render/RuntimeAssets.h"

#include <unordered_map>

#include "engine/runtime/Engine.h"
#include "engine/scene/HandleTable.h"

namespace {
struct Store {
    std::unordered_map<const Object*, std::unique_ptr<Object>> assets;
    bool hooked = false;
};
Store& TheStore() {
    static Store store;
    return store;
}

void ReleaseAll() {
    // Move out first: an asset's destructor may release others.
    auto assets = std::move(TheStore().assets);
    TheStore().assets.clear();
    // Every handle is invalidated before the first asset is destroyed, so no destructor run by the
    // clear below can reach another of these assets through its handle.
    for (auto& [raw, asset] : assets) HandleTable::Invalidate(*asset);
    assets.clear();
}
}  // namespace

void RuntimeAssets::KeepObject(std::unique_ptr<Object> asset) {
    Store& store = TheStore();
    if (!store.hooked) {
        // The flag stays set across resets, so the hook is added only once.
        store.hooked = true;
        Engine::AddHook(EngineHook::Reset, [](float) { ReleaseAll(); });
    }
    HandleTable::Adopt(*asset);
    // The key is taken before the move, which leaves `asset` null.
    const Object* key = asset.get();
    store.assets.emplace(key, std::move(asset));
}

bool RuntimeAssets::Release(Ref<Object> asset) {
    Object* object = asset.Get();
    if (object == nullptr) return false;
    auto& assets = TheStore().assets;
    const auto found = assets.find(object);
    if (found == assets.end()) return false;
    // Ownership moves to a local first, so the entry is gone from the map before the destructor
    // runs at the end of this function.
    std::unique_ptr<Object> owned = std::move(found->second);
    assets.erase(found);
    HandleTable::Invalidate(*owned);
    return true;
}

bool RuntimeAssets::Owns(const Object& asset) {
    return TheStore().assets.count(&asset) != 0;
}

std::size_t RuntimeAssets::Count() {
    return TheStore().assets.size();
}
