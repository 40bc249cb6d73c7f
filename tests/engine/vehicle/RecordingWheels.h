#pragma once
#include <vector>

#include "engine/vehicle/DrivenWheels.h"

// Wheels held at given speeds and slips that only record the torques they are given, as a
// physics world's wheels would see them.
class RecordingWheels : public VehiclePhysics::DrivenWheels {
public:
    explicit RecordingWheels(int axles)
        : omega(std::size_t(axles) * 2, 0.0f),
          slip(omega.size(), 0.0f),
          drive(omega.size(), 0.0f),
          brake(omega.size(), 0.0f) {}
    int WheelCount() const override { return int(omega.size()); }
    float WheelRadius(int) const override { return 0.5f; }
    float WheelAngularSpeed(int wheel) const override { return omega[std::size_t(wheel)]; }
    float WheelInertia(int) const override { return 50.0f; }
    float WheelLoad(int) const override { return 40000.0f; }
    float WheelSlipSpeed(int wheel) const override { return slip[std::size_t(wheel)]; }
    float ForwardSpeed() const override { return forward; }
    void SetWheelTorques(int wheel, float driveTorque, float brakeTorque) override {
        drive[std::size_t(wheel)] = driveTorque;
        brake[std::size_t(wheel)] = brakeTorque;
    }
    void Integrate(float) override {}

    std::vector<float> omega, slip, drive, brake;
    float forward = 0.0f;
};
