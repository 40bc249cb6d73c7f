/*
 * Reads the keys each frame and writes them to a standard input, with the pedals and handbrake
 * either fully on or off and the steering moved gradually towards a target.
 */
#include "driving/CustomInput.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Reflection.h"
#include "engine/vehicle/StandardInput.h"

namespace Orvex {

void CustomInput::Update() {
    throttlePressed = Input::GetKey(KeyCode::W);
    brakePressed = Input::GetKey(KeyCode::S);
    leftPressed = Input::GetKey(KeyCode::A);
    rightPressed = Input::GetKey(KeyCode::D);
    handbrakePressed = Input::GetKey(KeyCode::Space);
    // The key flags above are updated even when no input is assigned.
    if (!standardInput) return;
    // The car steering shape: a held direction first drops a value on the other side to 0.
    float value = standardInput->externalSteer();
    // Both keys together hold the wheel where it is, as the target becomes the current value.
    if (leftPressed && rightPressed) {
        steeringTarget = value;
    } else if (leftPressed) {
        // From 0.6 to the right, pressing left restarts at 0; at speed 2 and a 0.02 s frame the
        // next value is -0.04.
        if (value > 0.0f) value = 0.0f;
        steeringTarget = -1.0f;
    } else if (rightPressed) {
        if (value < 0.0f) value = 0.0f;
        steeringTarget = 1.0f;
    } else {
        // With neither key held the wheel returns to centre at the same speed, taking half a
        // second from full lock by default.
        steeringTarget = 0.0f;
    }
    (void)standardInput->SetExternalThrottle(throttlePressed ? 1.0f : 0.0f);
    (void)standardInput->SetExternalBrake(brakePressed ? 1.0f : 0.0f);
    (void)standardInput->SetExternalSteer(
        Mathf::MoveTowards(value, steeringTarget, steeringSpeed * Time::deltaTime()));
    (void)standardInput->SetExternalHandbrake(handbrakePressed ? 1.0f : 0.0f);
}

void CustomInput::Reflect(TypeBuilder<CustomInput>& type) {
    type.Base<Behaviour>()
        .Field("standardInput", &CustomInput::standardInput)
        .Field("steeringSpeed", &CustomInput::steeringSpeed);
}

}  // namespace Orvex
