/*
 * Looks a stored GUID up through AssetCatalog and hands copying to AssetSystem; the reference
 * keeps no loaded asset, so each call resolves the GUID anew.
 */
#include "engine/assets/AssetReference.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/Reflection.h"

// An empty GUID gives false without a catalogue lookup.
bool AssetReference::RuntimeKeyIsValid() const {
    return !guid.empty() && AssetCatalog::PathOf(guid).has_value();
}

std::optional<std::string> AssetReference::Path() const {
    return AssetCatalog::PathOf(guid);
}

Ref<GameObject> AssetReference::Instantiate(Ref<Transform> parent) const {
    return AssetSystem::Instantiate(guid, parent);
}

InstantiateOperation AssetReference::InstantiateAsync(Ref<Transform> parent) const {
    return AssetSystem::InstantiateAsync(guid, parent);
}

InstantiateOperation AssetReference::InstantiateAsync(Vector3 position, Quaternion rotation,
                                                      Ref<Transform> parent) const {
    // The pose goes in as one pair, so position and rotation are given together or not at all.
    return AssetSystem::InstantiateAsync(guid, parent, std::make_pair(position, rotation));
}

void AssetReference::Reflect(TypeBuilder<AssetReference>& type) {
    type.Field("guid", &AssetReference::guid, Allow::ModsAndNetwork);
}
