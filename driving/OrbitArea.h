#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The screen area in which a drag orbits the camera; the user interface presses and releases it.
class OrbitArea : public Behaviour {
public:
    bool pressing = false;
    void SetPressed(bool pressed) { pressing = pressed; }

    static void Reflect(TypeBuilder<OrbitArea>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
