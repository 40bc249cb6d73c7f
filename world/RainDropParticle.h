#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Camera;

namespace Orvex {

// The windscreen-drop camera: it renders one frame in `interval` rather than every frame.
class RainDropParticle : public Behaviour {
public:
    Ref<Camera> cam;
    float interval = 3.0f;  // frames

    static void Reflect(TypeBuilder<RainDropParticle>& type);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Orvex
