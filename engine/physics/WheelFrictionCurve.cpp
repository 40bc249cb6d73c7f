/*
 * Computes tyre grip from slip as two straight segments and a flat tail, and registers the curve's
 * fields for reflection.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include "engine/scene/Reflection.h"

namespace Physics {

void WheelFrictionCurve::Reflect(TypeBuilder<WheelFrictionCurve>& type) {
    type.Field("extremumSlip", &WheelFrictionCurve::extremumSlip, Allow::ModsAndNetwork)
        .Field("extremumValue", &WheelFrictionCurve::extremumValue, Allow::ModsAndNetwork)
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip, Allow::ModsAndNetwork)
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue, Allow::ModsAndNetwork)
        .Field("stiffness", &WheelFrictionCurve::stiffness, Allow::ModsAndNetwork);
}

}  // namespace Physics

#include <cmath>

namespace Physics {

// With the default values, a slip of -0.6 counts as 0.6, halfway between 0.4 and 0.8, so the grip
// is 1 + (0.5 - 1) * 0.5 = 0.75. A zero extremumSlip gives the full extremum at standstill instead
// of dividing by zero.
float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float grip;
    if (s <= extremumSlip)
        grip = extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
    else if (s < asymptoteSlip)
        grip = extremumValue +
               (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    else
        grip = asymptoteValue;
    return grip * stiffness;
}

}  // namespace Physics
