/*
 * Publishes an axle's steering mode, brake circuit and driven flag to reflection as plain fields,
 * named by member pointer with no checking setter between.
 */
#include "engine/vehicle/Axle.h"

#include "engine/scene/Reflection.h"

namespace VehiclePhysics {

void Axle::Reflect(TypeBuilder<Axle>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Field("steeringMode", &Axle::steeringMode, outside)
        .Field("brakeCircuit", &Axle::brakeCircuit, outside)
        .Field("driven", &Axle::driven, outside);
}

}  // namespace VehiclePhysics
