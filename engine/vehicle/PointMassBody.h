#pragma once
#include <vector>

#include "engine/vehicle/DrivenWheels.h"

namespace VehiclePhysics {

// A vehicle reduced to a mass moving along a straight level line on wheels that roll without
// slipping: the drive and brake torques of the wheels push it, air drag holds it back. Braking
// torques stop it but never drive it backwards.
class PointMassBody : public DrivenWheels {
public:
    // Two wheels per axle, all of the same radius.
    PointMassBody(float massKilograms, int axleCount, float wheelRadius = 0.5f);

    float mass() const { return massKilograms; }
    float speed() const { return velocity; }  // m/s along the line
    void SetSpeed(float metresPerSecond) { velocity = metresPerSecond; }
    double distance() const { return position; }  // m travelled (signed)
    // Drag coefficient times frontal area, m^2.
    float dragArea = 6.0f;
    float wheelInertia = 20.0f;  // kg m^2 of each wheel and its share of the axle
    float airDensity = 1.225f;   // kg/m^3
    float gravity = 9.81f;       // m/s^2

    int WheelCount() const override { return int(drive.size()); }
    float WheelRadius(int) const override { return radius; }
    float WheelAngularSpeed(int) const override { return velocity / radius; }
    float WheelInertia(int wheel) const override;
    float WheelLoad(int) const override;
    float WheelSlipSpeed(int) const override { return 0.0f; }
    float ForwardSpeed() const override { return velocity; }
    void SetWheelTorques(int wheel, float driveTorque, float brakeTorque) override;
    void Integrate(float dt) override;

private:
    float massKilograms;
    float radius;
    float velocity = 0.0f;
    double position = 0.0;
    std::vector<float> drive;
    std::vector<float> brake;
};

}  // namespace VehiclePhysics
