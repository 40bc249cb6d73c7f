/*
 * Passes the throttle, brake and steering values to the target's standard input on each update, or
 * does nothing without a target.
 */
#include "app/drivelab/LabNeighbours.h"

#include "engine/vehicle/StandardInput.h"

namespace DriveLab {

void LabPedals::Update() {
    VehiclePhysics::StandardInput* input = target.Get();
    if (input == nullptr) return;
    (void)input->SetExternalThrottle(throttleValue);
    (void)input->SetExternalBrake(brakeValue);
    (void)input->SetExternalSteer(steerValue);
}

}  // namespace DriveLab
