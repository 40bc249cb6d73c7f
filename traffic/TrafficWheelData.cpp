/*
 * Reads a wheel collider's mass, spring and damper when each is first asked for and then keeps the
 * value. Each first call must come before the collider is changed, or the changed value is kept.
 */
#include "traffic/TrafficWheelData.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

// Without a collider nothing is stored, so one assigned later is still read.
float TrafficWheelData::Mass() {
    if (_mass != 0.0f) return _mass;
    if (!wheelCollider) return 0.0f;
    _mass = wheelCollider->mass();
    return _mass;
}

float TrafficWheelData::Spring() {
    if (_spring != 0.0f) return _spring;
    if (!wheelCollider) return 0.0f;
    _spring = wheelCollider->suspensionSpring().spring;
    return _spring;
}

float TrafficWheelData::Damper() {
    if (_damper != 0.0f) return _damper;
    if (!wheelCollider) return 0.0f;
    _damper = wheelCollider->suspensionSpring().damper;
    return _damper;
}

void TrafficWheelData::Reflect(TypeBuilder<TrafficWheelData>& type) {
    type.Base<Behaviour>()
        .Field("wheelCollider", &TrafficWheelData::wheelCollider)
        .Field("steerable", &TrafficWheelData::steerable)
        .Field("ratio", &TrafficWheelData::ratio);
}

}  // namespace Orvex
