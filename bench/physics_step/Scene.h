#pragma once
// The scene both worlds of the benchmark build: the same boxes, vehicles and ground.
#include "engine/core/Vector3.h"

namespace PhysicsStepScene {

inline constexpr int Boxes = 200;
inline constexpr int Vehicles = 10;
inline constexpr float BoxSize = 1.0f;
inline constexpr float BoxMass = 10.0f;
inline constexpr float ChassisMass = 1500.0f;
inline constexpr Vector3 ChassisSize{2.0f, 1.0f, 4.0f};
inline constexpr float WheelRadius = 0.4f;
inline constexpr float SuspensionTravel = 0.3f;
inline constexpr float Spring = 35000.0f;
inline constexpr float Damper = 4500.0f;
inline constexpr float ChassisHeight = 1.2f;  // centre of the chassis above the ground
inline constexpr float StepSeconds = 0.02f;

// Box i stands on the ground in a 20-wide grid, 2 m apart.
inline Vector3 BoxPosition(int i) {
    return {float(i % 20) * 2.0f - 19.0f, BoxSize * 0.5f, float(i / 20) * 2.0f - 30.0f};
}
// Vehicle i stands in a row beside the boxes.
inline Vector3 VehiclePosition(int i) {
    return {float(i) * 4.0f - 18.0f, ChassisHeight, 20.0f};
}
// Wheel w of a vehicle, in the chassis' frame (top of the suspension).
inline Vector3 WheelPoint(int w) {
    return {w % 2 == 0 ? -0.9f : 0.9f, -0.2f, w < 2 ? 1.4f : -1.4f};
}

}  // namespace PhysicsStepScene
