#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/JoystickMath.h"

template <class T>
class TypeBuilder;

class RectTransform;

// An on-screen stick. The component sits on the touch area; `background` is the ring and
// `handle` the knob inside it. The value is the finger's offset from the ring's centre in ring
// radii: zero inside the dead zone, at most length 1, an unused axis zero.
//
// - Fixed: the ring stays where it was placed.
// - Floating: the ring appears under the finger at the press and hides at the release.
// - Dynamic: as floating, and the ring follows a finger that moves beyond moveThreshold radii.
class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class Mode { Fixed, Floating, Dynamic };
    using AxisOptions = JoystickMath::AxisOptions;

    Mode mode = Mode::Fixed;
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    float moveThreshold = 1.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    float Horizontal() const { return value.x; }
    float Vertical() const { return value.y; }
    Vector2 Direction() const { return value; }
    bool IsPressed() const { return pressed; }
    // Switches mode; the ring returns to its placed position and is shown only for Fixed.
    void SetMode(Mode newMode);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<Joystick>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;
    void OnDisable() override;

private:
    void Reset();
    float CanvasScale() const;

    Vector2 value;
    Vector2 fixedPosition;
    bool pressed = false;
    bool started = false;
};
