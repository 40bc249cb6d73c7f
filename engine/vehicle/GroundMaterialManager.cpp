/*
 * Resolves the collider under a wheel to a ground material entry, and describes both the table and
 * its entries to reflection.
 */
#include "engine/vehicle/GroundMaterialManager.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Reflection.h"
#include "engine/vehicle/TireMarksRenderer.h"
#include "engine/vehicle/TireParticleEmitter.h"

namespace VehiclePhysics {

// Searches the table linearly and copies the match into out, so the caller holds its own entry
// rather than a pointer into the vector.
bool GroundMaterialManager::Find(const Ref<Physics::Collider>& collider, GroundMaterial& out) const {
    const Physics::Collider* c = collider.Get();
    if (c == nullptr) return false;
    const Ref<Physics::PhysicMaterial> material = c->sharedMaterial();
    // A collider without a material skips the search, so it can't match an entry whose
    // physicMaterial is empty; it goes straight to the fallback.
    if (material) {
        for (const GroundMaterial& entry : groundMaterials) {
            // Materials are compared by reference, and the earliest of duplicate entries wins.
            if (entry.physicMaterial == material) {
                out = entry;
                return true;
            }
        }
    }
    if (!useFallback) return false;
    out = fallback;
    return true;
}

void GroundMaterialManager::Reflect(TypeBuilder<GroundMaterialManager>& type) {
    type.Base<Behaviour>()
        .Field("groundMaterials", &GroundMaterialManager::groundMaterials)
        .Field("fallback", &GroundMaterialManager::fallback)
        .Field("useFallback", &GroundMaterialManager::useFallback);
}

void GroundMaterial::Reflect(TypeBuilder<GroundMaterial>& type) {
    type.Field("physicMaterial", &GroundMaterial::physicMaterial)
        .Field("marksRenderer", &GroundMaterial::marksRenderer)
        .Field("particleEmitter", &GroundMaterial::particleEmitter)
        .Field("surfaceType", &GroundMaterial::surfaceType);
}

}  // namespace VehiclePhysics
