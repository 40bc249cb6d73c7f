/*
 * Resizes a marker on a short timer as the camera moves. Awake records the cylinder's starting
 * scale, Update gathers frame time, and Step derives a scaled distance from which the cylinder's
 * height, the sprite's size and the sprite's position all follow.
 */
#include "world/MarkerController.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void MarkerController::Awake() {
    cam = Camera::main();
    if (spriteRenderer) spriteRenderer->sprite = sprite;
    // Step adds to this stored scale, so the height does not build up from step to step.
    if (cylinder) cylinderScale = cylinder->localScale();
}

void MarkerController::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;
    Step();
}

void MarkerController::Step() {
    if (!cam) cam = Camera::main();
    if (!cam) return;
    // At 100 units with the default multipliers d is 25: the cylinder's y scale grows by 25 and
    // the sprite's scale is 0.625.
    const float d =
        Vector3::Distance(cam->transform()->position(), transform()->position()) * distanceMultiplier;
    distanceBetweenPlayer = d;
    if (cylinder) {
        cylinder->SetLocalScale(cylinderScale + Vector3(0, d, 0));
        // Both sides carry distanceMultiplier, so a positive one cancels out: the defaults show
        // the cylinder beyond 35 units.
        cylinder->gameObject()->SetActive(d > distanceMultiplier * cylinderMinimumDistance);
    }
    if (!spriteRenderer) return;
    const Ref<Transform> shown = spriteRenderer->transform();
    const float size = spriteSizeMultiplier * d;
    shown->SetLocalScale({size, size, size});
    const Ref<Sprite> drawn = spriteRenderer->sprite;
    const float height = drawn ? drawn->rect().height / drawn->pixelsPerUnit() : 0.0f;
    shown->SetLocalPosition({0, d + 1.0f + height * size, 0});
    shown->LookAt(cam->transform());
}

void MarkerController::Reflect(TypeBuilder<MarkerController>& type) {
    type.Base<Behaviour>()
        .Field("cylinder", &MarkerController::cylinder)
        .Field("circle", &MarkerController::circle)
        .Field("spriteRenderer", &MarkerController::spriteRenderer)
        .Field("sprite", &MarkerController::sprite)
        .Field("distanceMultiplier", &MarkerController::distanceMultiplier)
        .Field("cylinderMinimumDistance", &MarkerController::cylinderMinimumDistance)
        .Field("spriteSizeMultiplier", &MarkerController::spriteSizeMultiplier);
}

}  // namespace Orvex
