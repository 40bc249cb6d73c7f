#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Orvex {

// Turns a sign or sprite to face the camera every frame (about the vertical axis only with
// `yAxis`); the main camera when none is set.
class LookAtCamera : public Behaviour {
public:
    Ref<Transform> cameraTransform;
    bool yAxis = false;

    static void Reflect(TypeBuilder<LookAtCamera>& type);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Orvex
