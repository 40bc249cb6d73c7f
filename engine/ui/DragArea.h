#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;

// A touch area that reports how far the finger moved in the current frame (a touch pad for
// looking around): Delta is the sum of this frame's drag movements in screen pixels times
// `sensitivity`, zero in a frame without movement and after the release.
class DragArea : public Behaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    float sensitivity = 1.0f;

    Vector2 Delta() const;
    float Horizontal() const { return Delta().x; }
    float Vertical() const { return Delta().y; }
    bool IsPressed() const { return pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<DragArea>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnDisable() override;

private:
    Vector2 accumulated;
    int frame = -1;  // frame the accumulated movement belongs to
    bool pressed = false;
    int pointerId = 0;
};
