#include "engine/vehicle/PointMassBody.h"

#include <algorithm>
#include <cmath>

namespace VehiclePhysics {

PointMassBody::PointMassBody(float massKilograms, int axleCount, float wheelRadius)
    : massKilograms(std::max(massKilograms, 1.0f)),
      radius(std::max(wheelRadius, 0.01f)),
      drive(std::size_t(std::max(axleCount, 0)) * 2, 0.0f),
      brake(drive.size(), 0.0f) {}

float PointMassBody::WheelInertia(int) const {
    // Each wheel carries an even share of the mass: a drive that turns the wheels moves it all.
    return wheelInertia + massKilograms * radius * radius / float(std::max(WheelCount(), 1));
}

float PointMassBody::WheelLoad(int) const {
    return massKilograms * gravity / float(std::max(WheelCount(), 1));
}

void PointMassBody::SetWheelTorques(int wheel, float driveTorque, float brakeTorque) {
    if (wheel < 0 || wheel >= WheelCount()) return;
    drive[std::size_t(wheel)] = std::isfinite(driveTorque) ? driveTorque : 0.0f;
    brake[std::size_t(wheel)] = std::isfinite(brakeTorque) ? std::fabs(brakeTorque) : 0.0f;
}

void PointMassBody::Integrate(float dt) {
    if (!(dt > 0.0f)) return;
    float driveForce = 0.0f;
    float brakeForce = 0.0f;
    for (std::size_t i = 0; i < drive.size(); ++i) {
        driveForce += drive[i] / radius;
        brakeForce += brake[i] / radius;
    }
    const float effectiveMass = massKilograms + wheelInertia * float(drive.size()) / (radius * radius);
    const float dragForce = 0.5f * airDensity * dragArea * velocity * std::fabs(velocity);
    const float free = velocity + dt * (driveForce - dragForce) / effectiveMass;
    // Brakes are friction: they take speed away up to their capacity and hold a stopped body.
    const float brakeChange = dt * brakeForce / effectiveMass;
    velocity = std::fabs(free) <= brakeChange ? 0.0f : free - std::copysign(brakeChange, free);
    position += double(velocity) * double(dt);
}

}  // namespace VehiclePhysics
