#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

// The device's gyroscope. Readings are only delivered while it is enabled (identity and zero
// otherwise), as on a phone that switches the sensor off to save power.
struct Gyroscope {
    bool enabled = false;
    Quaternion attitude = Quaternion::identity;
    Vector3 gravity;           // unit-g vector of gravity in device space
    Vector3 rotationRate;      // radians per second
    Vector3 userAcceleration;  // acceleration without gravity, in g
    float updateInterval = 0.0f;
};
