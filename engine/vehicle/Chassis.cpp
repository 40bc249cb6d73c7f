#include "engine/vehicle/Chassis.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Chassis::SetInertiaBias(float value) {
    if (!Limits::InRange(value, 0.01f, 100.0f, "Chassis.inertiaBias")) return false;
    data.inertiaBias = value;
    return true;
}

bool Chassis::SetLength(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "Chassis.length")) return false;
    data.length = value;
    return true;
}

void Chassis::Reflect(TypeBuilder<Chassis>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("inertiaBias", &Chassis::inertiaBias, &Chassis::SetInertiaBias, outside)
        .Property("length", &Chassis::length, &Chassis::SetLength, outside);
}

}  // namespace VehiclePhysics
