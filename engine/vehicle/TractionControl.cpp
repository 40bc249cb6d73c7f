/*
 * Range-checks the slip allowance before storing it and registers both traction settings for
 * reflection through their setters.
 */
#include "engine/vehicle/TractionControl.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

// The lower bound is above zero, so some spin is allowed at every accepted setting; SetEnabled is
// the way to switch the cut off.
bool TractionControl::SetCustomSlip(float value) {
    if (!Limits::InRange(value, 0.01f, Limits::MaxSpeed, "TractionControl.customSlip")) return false;
    data.customSlip = value;
    return true;
}

void TractionControl::Reflect(TypeBuilder<TractionControl>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("enabled", &TractionControl::enabled, &TractionControl::SetEnabled, outside)
        .Property("customSlip", &TractionControl::customSlip, &TractionControl::SetCustomSlip, outside);
}

}  // namespace VehiclePhysics
