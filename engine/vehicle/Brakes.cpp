/*
 * Guards the brake settings: each numeric setter asks the shared range check first and stores the
 * value only when it passes, so a refused value leaves the old one in force. Reflection is given
 * the same setters, so a value that comes in through it meets the same checks.
 */
#include "engine/vehicle/Brakes.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Brakes::SetMaxBrakeTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Brakes.maxBrakeTorque")) return false;
    data.maxBrakeTorque = value;
    return true;
}

bool Brakes::SetHandbrakeTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Brakes.handbrakeTorque")) return false;
    data.handbrakeTorque = value;
    return true;
}

bool Brakes::SetBuildUpTime(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSeconds, "Brakes.buildUpTime")) return false;
    data.buildUpTime = value;
    return true;
}

void Brakes::Reflect(TypeBuilder<Brakes>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    // The anti-lock setter alone returns nothing: both values of a bool are valid, so it has no
    // refusal to report.
    type.Property("maxBrakeTorque", &Brakes::maxBrakeTorque, &Brakes::SetMaxBrakeTorque, outside)
        .Property("handbrakeTorque", &Brakes::handbrakeTorque, &Brakes::SetHandbrakeTorque, outside)
        .Property("buildUpTime", &Brakes::buildUpTime, &Brakes::SetBuildUpTime, outside)
        .Property("antiLock", &Brakes::antiLock, &Brakes::SetAntiLock, outside);
}

}  // namespace VehiclePhysics
