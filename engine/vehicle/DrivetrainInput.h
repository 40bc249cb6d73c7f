#pragma once
#include "engine/vehicle/BusIds.h"

namespace VehiclePhysics {

class DataBus;

// The driver's commands for one drivetrain step, as read from the bus's input channel.
struct DrivetrainInput {
    float throttle = 0.0f;   // 0 .. 1
    float brake = 0.0f;      // 0 .. 1
    float handbrake = 0.0f;  // 0 .. 1
    float steer = 0.0f;      // -1 .. 1
    int automaticGear = Bus::AutomaticGearValue::Neutral;
    int manualGear = 0;
    int gearShift = 0;
    int retarderLevel = 0;

    // Fractions clamped to their ranges.
    static DrivetrainInput FromBus(const DataBus& bus);
};

}  // namespace VehiclePhysics
