#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Camera;
class Sprite;
class SpriteRenderer;
class Transform;

namespace Orvex {

// A route marker that grows with the camera's distance: a tall cylinder far away and a sprite
// above it that keeps facing the camera, so the marker reads at any range.
class MarkerController : public Behaviour {
public:
    static constexpr float UPDATE_SPEED = 0.03f;

    Ref<Transform> cylinder;
    Ref<Transform> circle;
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Sprite> sprite;
    float distanceMultiplier = 0.25f;
    float cylinderMinimumDistance = 35.0f;
    float spriteSizeMultiplier = 0.025f;
    Vector3 cylinderScale;
    Ref<Camera> cam;
    float distanceBetweenPlayer = 0.0f;
    float updateTime = 0.0f;

    // One 0.03 s step against the camera.
    void Step();

    static void Reflect(TypeBuilder<MarkerController>& type);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Orvex
