/*
 * Stores the range-checked rolling resistance coefficient and exposes it to reflection.
 */
#include "engine/vehicle/RollingFriction.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool RollingFriction::SetCoefficient(float value) {
    // Zero means no resistance. At the default 0.015, a 30,000 N wheel load on a 0.5 m radius
    // gives 225 N m.
    if (!Limits::InRange(value, 0.0f, 10.0f, "RollingFriction.coefficient")) return false;
    coefficientValue = value;
    return true;
}

void RollingFriction::Reflect(TypeBuilder<RollingFriction>& type) {
    type.Base<Behaviour>()
        .Property("coefficient", &RollingFriction::coefficient, &RollingFriction::SetCoefficient,
                  Allow::ModsAndNetwork)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
