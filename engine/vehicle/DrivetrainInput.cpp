/*
 * Turns the integers on the bus's input channel into the driver's commands for one step. Fractions
 * are scaled and clamped here, while gear and retarder numbers pass through as read and Drivetrain
 * limits them.
 */
#include "engine/vehicle/DrivetrainInput.h"

#include <algorithm>

#include "engine/vehicle/DataBus.h"

namespace VehiclePhysics {

DrivetrainInput DrivetrainInput::FromBus(const DataBus& bus) {
    using namespace Bus;
    auto fraction = [&](int id, float low) {
        // A throttle of 12000 on the bus reads 1.2 and becomes 1.
        return std::clamp(DataBus::FromBus(bus.Get(InputChannel, id)), low, 1.0f);
    };
    DrivetrainInput input;
    input.throttle = fraction(Input::Throttle, 0.0f);
    input.brake = fraction(Input::Brake, 0.0f);
    input.handbrake = fraction(Input::Handbrake, 0.0f);
    input.steer = fraction(Input::Steer, -1.0f);
    input.automaticGear = bus.Get(InputChannel, Input::AutomaticGear);
    input.manualGear = bus.Get(InputChannel, Input::ManualGear);
    input.gearShift = bus.Get(InputChannel, Input::GearShift);
    input.retarderLevel = bus.Get(InputChannel, Input::Retarder);
    return input;
}

}  // namespace VehiclePhysics
