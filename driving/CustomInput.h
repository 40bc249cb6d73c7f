#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {
class StandardInput;
}

namespace Orvex {

// A plain keyboard driver: W, S, A, D and Space straight into a standard input. Not placed in
// "World", where it would fight the player's VehicleInput.
class CustomInput : public Behaviour {
public:
    Ref<VehiclePhysics::StandardInput> standardInput;
    float steeringSpeed = 2.0f;  // per second
    bool throttlePressed = false;
    bool brakePressed = false;
    bool leftPressed = false;
    bool rightPressed = false;
    bool handbrakePressed = false;
    float steeringTarget = 0.0f;

    static void Reflect(TypeBuilder<CustomInput>& type);

protected:
    void Update() override;
};

}  // namespace Orvex
