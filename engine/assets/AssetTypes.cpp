/*
 * Adds the asset layer's types to a registry; AssetSystem::Install passes this function to
 * TypeRegistry::Use.
 */
#include "engine/assets/AssetTypes.h"

#include "engine/assets/AssetReference.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/TypeRegistryBuilder.h"

void RegisterAssetTypes(TypeRegistry& registry) {
    registry.Register<AssetReference>("AssetReference");
    registry.Class<TextAsset>("TextAsset");
    registry.Class<Template>("Template");
}
