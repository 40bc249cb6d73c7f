#pragma once
#include <vector>

#include "engine/vehicle/Axle.h"
#include "engine/vehicle/Brakes.h"
#include "engine/vehicle/Chassis.h"
#include "engine/vehicle/Clutch.h"
#include "engine/vehicle/Differential.h"
#include "engine/vehicle/Engine.h"
#include "engine/vehicle/Gearbox.h"
#include "engine/vehicle/Retarder.h"
#include "engine/vehicle/SpeedControl.h"
#include "engine/vehicle/TractionControl.h"

namespace VehiclePhysics {

// Every settings object of one vehicle, as the drivetrain reads them in a step.
struct VehicleSettings {
    Engine engine;
    Clutch clutch;
    Gearbox gearbox;
    Differential differential;
    TractionControl tractionControl;
    Brakes brakes;
    Retarder retarder;
    SpeedControl speedControl;
    Chassis chassis;
    // Front axle steered with service brakes; rear axle driven with service and handbrake.
    std::vector<Axle> axles{{SteeringMode::Steered, BrakeCircuit::Service, false},
                            {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, true}};
};

}  // namespace VehiclePhysics
