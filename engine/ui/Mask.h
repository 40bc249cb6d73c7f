#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

template <class T>
class TypeBuilder;

// Clips the drawing and the pointer hits of everything below its object to the shape of the
// graphic on the object (here: its rectangle).
class Mask : public Behaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& eventCamera) const override;

    static void Reflect(TypeBuilder<Mask>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};
