#pragma once
#include <cstdint>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/DragListener.h"
#include "foundation/SteeringWheelRole.h"

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;

namespace Orvex {

class VehicleInput;

// The on-screen steering wheel on "UI/Controller/Left/SteeringWheel/Wheel": a finger turns it
// around its centre, and released it returns to the centre at a rate that follows the speed. Its
// normalised angle feeds VehicleInput.wheelAngle every UI frame step.
class SteeringWheel : public Behaviour, public IDragListener, public SteeringWheelRole {
public:
    float curve = 0.0f;
    AnimationCurve releaseCurve;
    AnimationCurve sensivityCurve;
    float sensitivity = 0.0f;
    Ref<VehicleInput> input;
    Ref<Graphic> wheel;
    Ref<RectTransform> wheelTR;
    Vector2 centerPoint;
    float maximumSteeringAngle = 200.0f;
    float wheelReleasedSpeed = 350.0f;  // degrees per second at return factor 1
    float wheelAngle = 0.0f;            // degrees, positive turns right
    float wheelPrevAngle = 0.0f;
    bool wheelBeingHeld = false;
    float m_value = 0.0f;
    float speed = 0.0f;  // km/h of the player's truck
    float deltaAngle = 0.0f;

    float Value() const { return m_value; }
    float Angle() const { return wheelAngle; }

    // The unsigned angle, degrees, between screen up and the point seen from the centre.
    static float PointerAngle(Vector2 point, Vector2 center);

    void SetSensitivity() override;
    void OnPress(PointerEventData& eventData) override;
    void OnDragMove(PointerEventData& eventData) override;
    void OnRelease(PointerEventData& eventData) override;
    void Debug();
    // One return-and-show step (the on-screen toolkit's update calls it while enabled).
    void WheelUpdate();

    static void Reflect(TypeBuilder<SteeringWheel>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void TurnTo(Vector2 point);
    std::uint64_t updateListener = 0;
};

}  // namespace Orvex
