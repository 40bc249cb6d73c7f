#include "engine/assets/AssetTypes.h"

#include "engine/assets/AssetReference.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Reflection.h"

void RegisterAssetTypes(TypeRegistry& registry) {
    registry.Class<AssetReference>("AssetReference")
        .Field("guid", &AssetReference::guid, Allow::ModsAndNetwork);
    registry.Class<TextAsset>("TextAsset");
    registry.Class<Template>("Template");
}
