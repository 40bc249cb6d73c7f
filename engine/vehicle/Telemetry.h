#pragma once

namespace VehiclePhysics {

// What a vehicle reports after each step.
struct Telemetry {
    int engagedGear = 0;      // < 0 reverse, 0 neutral, > 0 forward
    float engineLoad = 0.0f;  // 0 .. 1
    float engineRpm = 0.0f;
    float fuelRate = 0.0f;    // litres per second
    float speed = 0.0f;       // m/s along the body's forward axis, negative backwards
    float speedInKph = 0.0f;  // the same in km/h
    bool isShifting = false;
    bool engineStarting = false;
    bool engineWorking = false;
};

}  // namespace VehiclePhysics
