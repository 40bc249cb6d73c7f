/*
 * Gives the reflection layer the record's one handle under the key physicMaterial.
 */
#include "mods/PhysicMaterialData.h"

#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void PhysicMaterialData::Reflect(TypeBuilder<PhysicMaterialData>& type) {
    type.Field("physicMaterial", &PhysicMaterialData::physicMaterial);
}

}  // namespace Orvex
