#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;
struct PointerEventData;

namespace Orvex {

class VehicleInput;

// The second on-screen wheel: registers its own pointer handlers on a graphic, keeps its centre
// fixed from the start, and returns at a rate that also follows the speed and the sensitivity.
class SteeringWheel2 : public Behaviour {
public:
    Ref<Graphic> UI_Element;
    Ref<RectTransform> rectT;
    Ref<VehicleInput> input;
    Vector2 centerPoint;
    float maximumSteeringAngle = 270.0f;
    float wheelReleasedSpeed = 400.0f;  // degrees per second at factor 1
    float wheelAngle = 0.0f;
    float wheelPrevAngle = 0.0f;
    float screenSize = 1.0f;  // factor applied to pointer positions
    bool wheelBeingHeld = false;
    float curve = 0.0f;
    AnimationCurve releaseCurve;
    AnimationCurve sensCurve;
    float sensitivity = 0.0f;
    float releaseSpeed = 0.0f;

    void InitEventsSystem();
    void SetChanges();
    void SetSensitivity();
    float GetAngle() const { return wheelAngle; }
    float GetClampedValue() const {
        return maximumSteeringAngle != 0.0f ? wheelAngle / maximumSteeringAngle : 0.0f;
    }
    void PressEvent(PointerEventData& eventData);
    void DragEvent(PointerEventData& eventData);
    void ReleaseEvent(PointerEventData& eventData);

    static void Reflect(TypeBuilder<SteeringWheel2>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void TurnTo(Vector2 point);
};

}  // namespace Orvex
