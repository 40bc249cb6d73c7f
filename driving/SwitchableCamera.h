#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class Camera;

namespace Orvex {

// A view the depot's camera switcher can turn on and off.
class SwitchableCamera : public Behaviour {
public:
    Ref<::Camera> camera;  // the camera that renders this view ("Camera" in scene data)
    Event<> onSwitchedToThisCamera;
    Event<> onSwitchedFromThisCamera;

    static void Reflect(TypeBuilder<SwitchableCamera>& type);
};

}  // namespace Orvex
