#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;
class Image;

namespace Orvex {

// Marks a button that takes pointer down and up itself; it does nothing with them.
class ExtendedButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Image> centerObject;  // nothing reads it

    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}

    static void Reflect(TypeBuilder<ExtendedButton>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
