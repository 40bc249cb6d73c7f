/*
 * Stores the cruise-control settings after a range check, and registers the same checked setters
 * as reflected properties, so code and reflection go through one test.
 */
#include "engine/vehicle/SpeedControl.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool SpeedControl::SetCruiseSpeed(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSpeed, "SpeedControl.cruiseSpeed")) return false;
    data.cruiseSpeed = value;
    return true;
}

// A gain of 0.5 asks for full throttle once the vehicle is 2 m/s below the set speed (0.5 x 2 =
// 1.0). A refused value leaves the previous gain in force.
bool SpeedControl::SetThrottleGain(float value) {
    if (!Limits::InRange(value, 0.0f, 100.0f, "SpeedControl.throttleGain")) return false;
    data.throttleGain = value;
    return true;
}

void SpeedControl::Reflect(TypeBuilder<SpeedControl>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("cruiseControl", &SpeedControl::cruiseControl, &SpeedControl::SetCruiseControl, outside)
        .Property("cruiseSpeed", &SpeedControl::cruiseSpeed, &SpeedControl::SetCruiseSpeed, outside)
        .Property("throttleGain", &SpeedControl::throttleGain, &SpeedControl::SetThrottleGain, outside);
}

}  // namespace VehiclePhysics
