/*
 * Turns the stored pedal, handbrake and steering values into integers on the vehicle's input
 * channel. The setters only store checked values; WriteBus sends them at each Update or when
 * called directly. In the automatic forward and reverse mode, PedalsFor first works on copies of
 * the throttle and brake: it may request a gear on the bus and then swaps the two pedals while
 * reverse is requested.
 */
#include "engine/vehicle/StandardInput.h"

#include <cmath>

#include "engine/scene/Reflection.h"
#include "engine/vehicle/DataBus.h"
#include "engine/vehicle/SettingLimits.h"
#include "engine/vehicle/Vehicle.h"

namespace VehiclePhysics {
namespace {
constexpr float StoppedSpeed = 0.3f;  // m/s: slower counts as standing for a direction change
constexpr float PedalHeld = 0.1f;     // pedal travel that asks for a direction change
}  // namespace

// A refused value leaves the last accepted pedal position in force, and WriteBus goes on sending
// it.
bool StandardInput::SetExternalThrottle(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "StandardInput.externalThrottle")) return false;
    throttle = value;
    return true;
}

bool StandardInput::SetExternalBrake(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "StandardInput.externalBrake")) return false;
    brake = value;
    return true;
}

bool StandardInput::SetExternalHandbrake(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "StandardInput.externalHandbrake")) return false;
    handbrake = value;
    return true;
}

bool StandardInput::SetExternalSteer(float value) {
    if (!Limits::InRange(value, -1.0f, 1.0f, "StandardInput.externalSteer")) return false;
    steer = value;
    return true;
}

void StandardInput::WriteBus() {
    // The vehicle is looked up on first use and kept. While the object has none, nothing is
    // written and the search is repeated at the next call.
    if (!vehicle) vehicle = GetComponent<Vehicle>();
    if (!vehicle) return;
    // Local copies take the pedal swap, so the stored values still say what the driver pressed.
    // Swapping the members themselves would flip them again at every call.
    float throttleOut = throttle;
    float brakeOut = brake;
    if (mode == ThrottleAndBrakeMode::AutomaticForwardAndReverse) PedalsFor(*vehicle, throttleOut, brakeOut);
    using namespace Bus;
    DataBus& bus = vehicle->bus();
    bus.Set(InputChannel, Input::Throttle, DataBus::ToBus(throttleOut));
    bus.Set(InputChannel, Input::Brake, DataBus::ToBus(brakeOut));
    bus.Set(InputChannel, Input::Handbrake, DataBus::ToBus(handbrake));
    bus.Set(InputChannel, Input::Steer, DataBus::ToBus(steer));
}

void StandardInput::PedalsFor(Vehicle& target, float& throttleOut, float& brakeOut) {
    using namespace Bus;
    // Speed is negative when rolling backwards, so its size is compared: -0.2 m/s counts as
    // stopped, -0.5 m/s does not.
    const bool stopped = std::fabs(target.telemetry().speed) < StoppedSpeed;
    const bool inReverse = target.drivetrain().selection() == GearSelection::Reverse;
    DataBus& bus = target.bus();
    // A direction change needs one pedal held and the other fully released, so pressing both at a
    // stop changes nothing. Leaving neutral for drive is the exception: the throttle alone asks
    // for it, at any speed and whatever the brake does.
    if (stopped && !inReverse && brake > PedalHeld && throttle <= 0.0f)
        bus.Set(InputChannel, Input::AutomaticGear, AutomaticGearValue::Reverse);
    else if (stopped && inReverse && throttle > PedalHeld && brake <= 0.0f)
        bus.Set(InputChannel, Input::AutomaticGear, AutomaticGearValue::Drive);
    else if (!inReverse && target.drivetrain().selection() == GearSelection::Neutral && throttle > PedalHeld)
        bus.Set(InputChannel, Input::AutomaticGear, AutomaticGearValue::Drive);
    // The swap follows the request on the bus, not the gear the drivetrain has selected, so it
    // applies in the same call that asks for reverse. Stopped in drive with brake 0.8 and throttle
    // 0, the request becomes reverse and the bus gets throttle 0.8 and brake 0.
    const bool reversing = bus.Get(InputChannel, Input::AutomaticGear) == AutomaticGearValue::Reverse;
    if (reversing) std::swap(throttleOut, brakeOut);  // the brake pedal drives backwards
}

void StandardInput::Reflect(TypeBuilder<StandardInput>& type) {
    type.Base<Behaviour>()
        .Property("throttleAndBrakeMode", &StandardInput::throttleAndBrakeMode,
                  &StandardInput::SetThrottleAndBrakeMode, Allow::Mods)
        .Property("externalThrottle", &StandardInput::externalThrottle, &StandardInput::SetExternalThrottle)
        .Property("externalBrake", &StandardInput::externalBrake, &StandardInput::SetExternalBrake)
        .Property("externalHandbrake", &StandardInput::externalHandbrake,
                  &StandardInput::SetExternalHandbrake)
        .Property("externalSteer", &StandardInput::externalSteer, &StandardInput::SetExternalSteer)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
