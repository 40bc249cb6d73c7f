#pragma once
#include "engine/core/Vector4.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

template <class T>
class TypeBuilder;

// Clips everything below its object to its rectangle (no graphic needed), shrunk by `padding`
// (left, bottom, right, top).
class RectMask2D : public Behaviour, public ICanvasRaycastFilter {
public:
    Vector4 padding;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& eventCamera) const override;

    static void Reflect(TypeBuilder<RectMask2D>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};
