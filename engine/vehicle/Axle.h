#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

enum class SteeringMode { Disabled = 0, Steered = 1 };
// Which brakes act on the axle's wheels.
enum class BrakeCircuit { None = 0, Service = 1, ServiceAndHandbrake = 2 };

// One axle of the vehicle: two wheels (left, right) in the wheel set's order.
struct Axle {
    SteeringMode steeringMode = SteeringMode::Disabled;
    BrakeCircuit brakeCircuit = BrakeCircuit::Service;
    bool driven = false;  // the drivetrain's torque reaches its wheels

    static void Reflect(TypeBuilder<Axle>& type);
};

}  // namespace VehiclePhysics
