/*
 * Animates a list of renderers from per-entry settings. Awake looks up the colour property and
 * calls Initialize, which captures the original poses and colours that Step later builds on.
 * Update gathers frame time and runs Step once at least 0.03 s have passed. Rotation accumulates
 * from step to step, while movement and scale are recomputed from the originals and the game time,
 * so they cannot drift.
 */
#include "world/Transformer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

Vector3 Transformer::GetAxisValue(Utils::EngineAxis axis) {
    switch (axis) {
        case Utils::EngineAxis::X:
            return {1, 0, 0};
        case Utils::EngineAxis::Y:
            return {0, 1, 0};
        case Utils::EngineAxis::Z:
            return {0, 0, 1};
        default:
            // With a zero axis the entry neither turns nor moves, even when the motion is switched
            // on.
            return {};
    }
}

void Transformer::Awake() {
    // Must come before Initialize, which reads and writes colours through this id.
    colorId = Shader::PropertyToID("_Color");
    Initialize();
}

void Transformer::Initialize() {
    for (TransformerData& entry : renderers) {
        if (!entry.renderer) continue;
        const Ref<Transform> pose = entry.renderer->transform();
        // Captured once only: on a later call the pose may already be displaced by Step and would
        // be taken for the original.
        if (!entry.initialized) {
            entry.originalPosition = pose->localPosition();
            entry.originalRotation = pose->localRotation();
            entry.originalScale = pose->localScale();
            const Ref<Material> material = entry.renderer->sharedMaterial();
            entry.originalColor = material ? material->GetColor(colorId) : Color(1, 1, 1, 1);
            entry.initialized = true;
        }
        entry.renderer->GetPropertyBlock(block);
        // Writing the original colour when `recolor` is off undoes an earlier recolouring on the
        // next Initialize.
        block.SetColor(colorId, entry.recolor ? entry.color : entry.originalColor);
        entry.renderer->SetPropertyBlock(block);
        entry.rAxis = GetAxisValue(entry.rotationAxis);
        entry.mAxis = GetAxisValue(entry.moveAxis);
        if (!entry.move) pose->SetLocalPosition(entry.originalPosition);
        if (!entry.rotate) pose->SetLocalRotation(entry.originalRotation);
        if (!entry.scale) pose->SetLocalScale(entry.originalScale);
    }
}

void Transformer::Step(float t) {
    for (TransformerData& entry : renderers) {
        // Skipped entries stop turning while out of view, but movement and scale resume at the
        // value for the current time.
        if (!entry.renderer || !entry.renderer->isVisible()) continue;
        const Ref<Transform> pose = entry.renderer->transform();
        // The speed is in turns per second at the nominal step: 0.1 gives 0.1 * 360 * 0.03 = 1.08
        // degrees per step.
        if (entry.rotate)
            pose->Rotate(entry.rAxis * (entry.rotationSpeed * 360.0f * UPDATE_SPEED), Space::Self);
        // The absolute sine swings from the original position to one side only. At speed 50 it is
        // |sin(1.5 t)|, so with strength 0.2 the offset runs from 0 to 0.2 and back about every
        // 2.1 s.
        if (entry.move)
            pose->SetLocalPosition(
                entry.originalPosition +
                entry.mAxis * (std::fabs(std::sin(UPDATE_SPEED * entry.moveSpeed * t)) * entry.moveStrength));
        // Adds the same amount to each axis, so the entry grows from its original scale and never
        // drops below it if the strength is positive.
        if (entry.scale)
            pose->SetLocalScale(entry.originalScale +
                                Vector3::one * (std::fabs(std::sin(UPDATE_SPEED * entry.scaleSpeed * t)) *
                                                entry.scaleStrength));
    }
}

void Transformer::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    // The excess is dropped, not carried over, so one frame runs at most one step, however long it
    // was.
    updateTime = 0.0f;
    if (!renderers.empty()) Step(Time::time());
}

// Lists the settings only; the captured originals, the `initialized` flag and the resolved axes
// are left out because Initialize works them out.
void Transformer::TransformerData::Reflect(TypeBuilder<TransformerData>& type) {
    type.Field("renderer", &TransformerData::renderer)
        .Field("recolor", &TransformerData::recolor)
        .Field("color", &TransformerData::color)
        .Field("rotate", &TransformerData::rotate)
        .Field("rotationAxis", &TransformerData::rotationAxis)
        .Field("rotationSpeed", &TransformerData::rotationSpeed)
        .Field("move", &TransformerData::move)
        .Field("moveAxis", &TransformerData::moveAxis)
        .Field("moveSpeed", &TransformerData::moveSpeed)
        .Field("moveStrength", &TransformerData::moveStrength)
        .Field("scale", &TransformerData::scale)
        .Field("scaleSpeed", &TransformerData::scaleSpeed)
        .Field("scaleStrength", &TransformerData::scaleStrength);
}

void Transformer::Reflect(TypeBuilder<Transformer>& type) {
    type.Base<Behaviour>().Field("renderers", &Transformer::renderers);
}

}  // namespace Orvex
