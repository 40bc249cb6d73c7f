/*
 * Stores the retarder's torque, level count and fade-out speed, changing each only after its range
 * check passes, and exposes them to reflection through the same setters.
 */
#include "engine/vehicle/Retarder.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Retarder::SetMaxTorque(float value) {
    // Zero is accepted and leaves a retarder without torque.
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Retarder.maxTorque")) return false;
    data.maxTorque = value;
    return true;
}

bool Retarder::SetLevels(int value) {
    // Off isn't counted as a level, so the minimum is 1.
    if (!Limits::InRange(value, 1, 100, "Retarder.levels")) return false;
    data.levels = value;
    return true;
}

bool Retarder::SetMinSpeed(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSpeed, "Retarder.minSpeed")) return false;
    data.minSpeed = value;
    return true;
}

void Retarder::Reflect(TypeBuilder<Retarder>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("maxTorque", &Retarder::maxTorque, &Retarder::SetMaxTorque, outside)
        .Property("levels", &Retarder::levels, &Retarder::SetLevels, outside)
        .Property("minSpeed", &Retarder::minSpeed, &Retarder::SetMinSpeed, outside);
}

}  // namespace VehiclePhysics
