/*
 * Forwards readings from the vehicle's telemetry and passes the engine toggle on to it. Each call
 * goes through Target, and nothing but the vehicle reference is kept here, so a reading is as
 * fresh as the telemetry the vehicle last wrote.
 */
#include "engine/vehicle/VehicleToolkit.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/Vehicle.h"

namespace VehiclePhysics {

Vehicle* VehicleToolkit::Target() const {
    // Looked up again on each call while the reference is empty, so a vehicle added after this
    // component is still found. The cache is mutable because the const readings fill it.
    if (!vehicle) vehicle = GetComponent<Vehicle>();
    return vehicle ? vehicle.Get() : nullptr;
}

int VehicleToolkit::engagedGear() const {
    // 0 is also neutral, so this reading alone cannot tell a missing vehicle.
    return Target() ? Target()->telemetry().engagedGear : 0;
}
float VehicleToolkit::engineLoad() const {
    return Target() ? Target()->telemetry().engineLoad : 0.0f;
}
float VehicleToolkit::engineRpm() const {
    return Target() ? Target()->telemetry().engineRpm : 0.0f;
}
float VehicleToolkit::speed() const {
    return Target() ? Target()->telemetry().speed : 0.0f;
}
float VehicleToolkit::speedInKph() const {
    return Target() ? Target()->telemetry().speedInKph : 0.0f;
}
bool VehicleToolkit::isEngineStarting() const {
    return Target() && Target()->telemetry().engineStarting;
}
bool VehicleToolkit::isEngineWorking() const {
    return Target() && Target()->telemetry().engineWorking;
}

void VehicleToolkit::ToggleEngineStartStop() {
    if (Vehicle* target = Target()) target->ToggleEngineStartStop();
}

void VehicleToolkit::Reflect(TypeBuilder<VehicleToolkit>& type) {
    type.Base<Behaviour>()
        .ReadOnlyProperty("engagedGear", &VehicleToolkit::engagedGear)
        .ReadOnlyProperty("engineLoad", &VehicleToolkit::engineLoad)
        .ReadOnlyProperty("engineRpm", &VehicleToolkit::engineRpm)
        .ReadOnlyProperty("speed", &VehicleToolkit::speed)
        .ReadOnlyProperty("speedInKph", &VehicleToolkit::speedInKph)
        .Method("ToggleEngineStartStop", &VehicleToolkit::ToggleEngineStartStop)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
