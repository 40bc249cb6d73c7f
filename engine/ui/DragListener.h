#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;

// What a component implements to receive a DragListener's presses, drags and releases.
class IDragListener {
public:
    virtual ~IDragListener() = default;
    virtual void OnPress(PointerEventData& eventData) = 0;
    virtual void OnDragMove(PointerEventData& eventData) = 0;
    virtual void OnRelease(PointerEventData& eventData) = 0;
};

// Forwards pointer down, drag (without a threshold) and up on its object to a listener
// component, such as an on-screen steering wheel. The listener is held as a handle and must
// implement IDragListener; a destroyed listener receives nothing.
class DragListener : public Behaviour,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler,
                     public IInitializePotentialDragHandler {
public:
    Ref<Component> listener;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<DragListener>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    IDragListener* Target() const { return dynamic_cast<IDragListener*>(listener.Get()); }
};
