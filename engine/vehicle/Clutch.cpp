/*
 * Checks and stores the clutch settings, for direct callers and reflection alike; a refused value
 * returns false and keeps the previous one.
 */
#include "engine/vehicle/Clutch.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Clutch::SetLockRpm(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxRpm, "Clutch.lockRpm")) return false;
    data.lockRpm = value;
    return true;
}

bool Clutch::SetLockRatioBias(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "Clutch.lockRatioBias")) return false;
    data.lockRatioBias = value;
    return true;
}

bool Clutch::SetMaxTorqueFactor(float value) {
    // The lower limit keeps the capacity above zero, since the factor multiplies the engine's
    // greatest torque: at 2 an engine of 2000 N m gets a clutch that holds 4000.
    if (!Limits::InRange(value, 0.01f, 100.0f, "Clutch.maxTorqueFactor")) return false;
    data.maxTorqueFactor = value;
    return true;
}

void Clutch::Reflect(TypeBuilder<Clutch>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("lockRpm", &Clutch::lockRpm, &Clutch::SetLockRpm, outside)
        .Property("lockRatioBias", &Clutch::lockRatioBias, &Clutch::SetLockRatioBias, outside)
        .Property("maxTorqueFactor", &Clutch::maxTorqueFactor, &Clutch::SetMaxTorqueFactor, outside);
}

}  // namespace VehiclePhysics
