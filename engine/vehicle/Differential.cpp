/*
 * Ties the differential's "type" property to its getter and setter for mods and network.
 */
#include "engine/vehicle/Differential.h"

#include "engine/scene/Reflection.h"

namespace VehiclePhysics {

void Differential::Reflect(TypeBuilder<Differential>& type) {
    type.Property("type", &Differential::type, &Differential::SetType, Allow::ModsAndNetwork);
}

}  // namespace VehiclePhysics
