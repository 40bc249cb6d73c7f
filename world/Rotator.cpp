/*
 * Turns an object in fixed steps: Awake finds the renderer and resolves the axis, Update gathers
 * frame time, and each full interval makes one Step if the renderer is visible.
 */
#include "world/Rotator.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "world/Transformer.h"

namespace Orvex {

void Rotator::Awake() {
    renderer = gameObject()->GetComponent<Renderer>();
    UpdateAxis();
}

void Rotator::UpdateAxis() {
    switch (rotationAxis) {
        case Utils::EngineAxis::X:
        case Utils::EngineAxis::Y:
        case Utils::EngineAxis::Z:
            axis = Transformer::GetAxisValue(rotationAxis);
            break;
        default:
            break;
    }
}

void Rotator::Step() {
    // With rotationSpeed 1 a step is 1 * 360 * 0.03 = 10.8 degrees, measured in the object's own
    // space.
    transform()->Rotate(axis * (rotationSpeed * 360.0f * UPDATE_SPEED), Space::Self);
}

void Rotator::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    // Time beyond the interval is dropped, so a long frame still gives one turn.
    updateTime = 0.0f;
    if (renderer && renderer->isVisible()) Step();
}

void Rotator::Reflect(TypeBuilder<Rotator>& type) {
    type.Base<Behaviour>()
        .Field("rotationAxis", &Rotator::rotationAxis)
        .Field("rotationSpeed", &Rotator::rotationSpeed)
        .Field("axis", &Rotator::axis);
}

}  // namespace Orvex
