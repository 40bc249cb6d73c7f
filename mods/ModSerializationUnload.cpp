/*
 * Tears down what loaded mods put into the scene and then frees imported assets that are no longer
 * in use. UnloadMods destroys the objects, releases the textures, materials and meshes of each
 * load record, empties the shared dictionaries and ends with a sweep over importedAssets. The
 * sweep first marks assets reached from renderers, mesh filters, colliders and the configured
 * lists, then keeps the marked ones and releases the rest.
 */
#include "mods/ModSerialization.h"

#include "engine/physics/Collider.h"
#include "engine/render/Cubemap.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"

#include <set>

namespace Orvex {

void ModSerialization::UnloadMods() {
    for (LoadedObjectReference& loaded : loadedObjects) {
        // At once rather than at the end of the frame, so the release below sees them gone.
        for (const Ref<GameObject>& object : loaded.gameObjects)
            Object::DestroyImmediate(Ref<Object>(object));
        for (auto& [id, texture] : loaded.textures) RuntimeAssets::Release(Ref<Object>(texture));
        for (auto& [id, material] : loaded.materials) RuntimeAssets::Release(Ref<Object>(material));
        for (auto& [id, mesh] : loaded.meshes) RuntimeAssets::Release(Ref<Object>(mesh));
        loaded.gameObjects.clear();
        loaded.textures.clear();
        loaded.materials.clear();
        // Physic materials get no Release in this loop; those listed in importedAssets are left to
        // the sweep at the end.
        loaded.physicMaterials.clear();
        loaded.meshes.clear();
    }
    loadedObjects.clear();
    // Ids from the unloaded mods must not lead to objects that were destroyed or released above.
    registries->objectDictionary.Clear();
    registries->materialDictionary.Clear();
    registries->physicMaterialDictionary.Clear();
    registries->textureDictionary.Clear();
    ReleaseUnreferencedAssets();
}

void ModSerialization::ReleaseUnreferencedAssets() {
    std::set<const Object*> used;
    std::vector<const Material*> liveMaterials;
    auto useMaterial = [&](const Ref<Material>& material) {
        if (!material) return;
        // insert reports true only the first time, so a material shared by ten renderers is listed
        // once and its textures are walked once.
        if (used.insert(material.Get()).second) liveMaterials.push_back(material.Get());
    };
    for (const auto& renderer : FindObjectsOfType<Renderer>(true)) {
        for (const Ref<Material>& material : renderer->sharedMaterials()) useMaterial(material);
    }
    for (const auto& filter : FindObjectsOfType<MeshFilter>(true)) {
        if (filter->sharedMesh) used.insert(filter->sharedMesh.Get());
    }
    for (const auto& collider : FindObjectsOfType<Physics::Collider>(true)) {
        if (collider->sharedMaterial()) used.insert(collider->sharedMaterial().Get());
    }
    // Configured assets are never released.
    for (const MaterialData& data : materialData) useMaterial(data.material);
    for (const PhysicMaterialData& data : physicMaterialData) {
        if (data.physicMaterial) used.insert(data.physicMaterial.Get());
    }
    for (const auto& cubemap : cubemaps) {
        if (cubemap) used.insert(cubemap.Get());
    }
    for (const auto& texture : renderTextures) {
        if (texture) used.insert(texture.Get());
    }
    // Textures are marked through the materials that hold them, so this pass has to follow both
    // material sources, the renderers and the configured list.
    for (const Material* material : liveMaterials) {
        for (const auto& entry : material->Values().Entries()) {
            if (const auto* texture = std::get_if<Ref<Texture>>(&entry.value); texture && *texture)
                used.insert(texture->Get());
        }
    }
    std::vector<Ref<Object>> kept;
    for (const Ref<Object>& asset : importedAssets) {
        if (!asset) continue;
        if (used.count(asset.Get())) {
            kept.push_back(asset);
        } else {
            RuntimeAssets::Release(asset);
        }
    }
    // Released and empty handles drop out of the list here, so the next sweep does not release
    // them a second time.
    importedAssets = std::move(kept);
}

}  // namespace Orvex
