#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The screen area in which a drag orbits the camera: pressed while a pointer is down on it.
class OrbitArea : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool pressing = false;
    void SetPressed(bool pressed) { pressing = pressed; }

    void OnPointerDown(PointerEventData&) override { SetPressed(true); }
    void OnPointerUp(PointerEventData&) override { SetPressed(false); }

    static void Reflect(TypeBuilder<OrbitArea>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
