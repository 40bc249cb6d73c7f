#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Rolling resistance of the vehicle it belongs to (on the vehicle's object or a child): a brake
// torque of coefficient x wheel load x wheel radius on every wheel. Disabled, it applies none.
class RollingFriction : public Behaviour {
public:
    float coefficient() const { return coefficientValue; }
    bool SetCoefficient(float value);

    static void Reflect(TypeBuilder<RollingFriction>& type);

private:
    float coefficientValue = 0.015f;
};

}  // namespace VehiclePhysics
