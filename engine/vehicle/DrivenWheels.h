#pragma once
#include <limits>

namespace VehiclePhysics {

// The wheels a drivetrain turns: wheel speeds in, drive and brake torques out. Wheels are
// numbered two per axle in the vehicle's axle order, left first. The point-mass body is one
// implementation; wheels on ground contacts are another.
class DrivenWheels {
public:
    virtual ~DrivenWheels() = default;

    virtual int WheelCount() const = 0;
    virtual float WheelRadius(int wheel) const = 0;        // m
    virtual float WheelAngularSpeed(int wheel) const = 0;  // rad/s, positive rolls forward
    // kg m^2 that the drive accelerates through this wheel (the wheel and what it carries along).
    virtual float WheelInertia(int wheel) const = 0;
    virtual float WheelLoad(int wheel) const = 0;       // N pressing the wheel on the ground
    virtual float WheelSlipSpeed(int wheel) const = 0;  // m/s, tread speed minus ground speed
    // N the tyre can pass along the ground before it slides; without a limit, infinity.
    virtual float WheelGrip(int wheel) const;
    // Signed speed of the body along its forward axis, m/s (negative backwards).
    virtual float ForwardSpeed() const = 0;

    // Torques for the coming step, N m: drive is signed (positive forward), brake is a magnitude
    // that resists the wheel's rotation and never turns it the other way.
    virtual void SetWheelTorques(int wheel, float driveTorque, float brakeTorque) = 0;
    // Advances whatever the implementation simulates itself by dt seconds (the point mass moves;
    // wheels stepped by a physics world do nothing here).
    virtual void Integrate(float dt) = 0;
};

inline float DrivenWheels::WheelGrip(int) const {
    return std::numeric_limits<float>::infinity();
}

}  // namespace VehiclePhysics
