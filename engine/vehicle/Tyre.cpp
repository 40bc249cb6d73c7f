/*
 * Turns the force a tyre is asked for into the force its grip can pass, using one friction circle
 * for both directions. The only memory is the caller's: the sliding flag of one step comes back as
 * wasSliding in the next.
 */
#include "engine/vehicle/Tyre.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

TyreForces Tyre::Forces(float longitudinalDemand, float lateralDemand, float load, bool wasSliding) const {
    TyreForces out;
    // A wheel off the ground, or a NaN load, passes no force and does not count as sliding.
    if (!(load > 0.0f)) return out;
    const float x = longitudinalDemand;
    const float y = lateralDemand * lateralStiffness;
    const float demand = std::sqrt(x * x + y * y);
    const float peak = friction * load;
    const float slide = peak * slidingFriction;
    const float limit = wasSliding ? slide : peak;
    if (demand <= limit) {
        out.longitudinal = x;
        out.lateral = y;
        return out;
    }
    // Outside the circle: the tyre slides and passes the sliding grip along the demand.
    const float scale = slide / demand;
    out.longitudinal = x * scale;
    out.lateral = y * scale;
    out.sliding = true;
    return out;
}

bool Tyre::Valid() const {
    // The checks stop at the first field out of range.
    return Limits::InRange(friction, 0.0f, 10.0f, "Tyre.friction") &&
           Limits::InRange(slidingFriction, 0.0f, 1.0f, "Tyre.slidingFriction") &&
           Limits::InRange(lateralStiffness, 0.0f, 1.0f, "Tyre.lateralStiffness");
}

void Tyre::Reflect(TypeBuilder<Tyre>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Field("friction", &Tyre::friction, outside)
        .Field("slidingFriction", &Tyre::slidingFriction, outside)
        .Field("lateralStiffness", &Tyre::lateralStiffness, outside);
}

}  // namespace VehiclePhysics
