#pragma once

class TypeRegistry;

// Registers the asset layer's types for scene data: "AssetReference" (a record {"guid": ...}),
// "TextAsset" and "Template" (referenced by {"$asset": ...}).
void RegisterAssetTypes(TypeRegistry& registry);
