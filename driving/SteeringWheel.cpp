/*
 * Turns pointer movement into a steering angle and hands it to VehicleInput. OnPress fixes the
 * centre and the starting angle, TurnTo adds up the changes during a drag, and WheelUpdate lets a
 * released wheel run back, rotates the graphic and publishes the normalised value. wheelAngle is
 * the state they share, and wheelBeingHeld keeps the return from working against the finger.
 */
#include "driving/SteeringWheel.h"

#include <cmath>

#include "driving/VehicleInput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
constexpr float NearCentreSquared = 400.0f;  // a drag nearer the centre than 20 units turns nothing
}

float SteeringWheel::PointerAngle(Vector2 point, Vector2 center) {
    const Vector2 d = point - center;
    const float length = d.Magnitude();
    // A point on the centre has no direction; it counts as straight up, which also avoids dividing
    // by zero.
    if (length < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos gives NaN, hence the clamp. The
    // factor turns radians into degrees: a point level with the centre gives 90, one straight
    // below it 180.
    return std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * 57.29578f;
}

void SteeringWheel::Awake() {
    wheel = GetComponent<Graphic>();
    wheelTR = wheel ? wheel->rectTransform() : RefCast<RectTransform>(transform());
    Ref<DragListener> listener = GetComponent<DragListener>();
    if (!listener) listener = gameObject()->AddComponent<DragListener>();
    listener->listener = Ref<Component>(this);
    input = FindObjectOfType<VehicleInput>(true);
    SetSensitivity();
}

void SteeringWheel::OnEnable() {
    // The lambda tests its reference on each call, so an update arriving after the wheel is gone
    // does nothing.
    updateListener = OnScreenControls::OnUpdate() += [self = Ref<SteeringWheel>(this)] {
        if (self) self->WheelUpdate();
    };
}

void SteeringWheel::OnDisable() {
    // Without this a disabled wheel would go on overwriting the input's wheelAngle.
    OnScreenControls::OnUpdate() -= updateListener;
}

void SteeringWheel::SetSensitivity() {
    sensitivity = Prefs::Sensitivity();
    // A larger maximum makes the steering gentler: 100 degrees of drag give 0.5 with a maximum of
    // 200, but 0.25 with 400.
    maximumSteeringAngle = sensivityCurve.Evaluate(sensitivity);
}

void SteeringWheel::OnPress(PointerEventData& eventData) {
    wheelBeingHeld = true;
    if (wheelTR)
        centerPoint =
            RectTransformUtility::WorldToScreenPoint(eventData.pressEventCamera, wheelTR->position());
    // Recorded so that the first drag adds only the movement since the press, and touching the rim
    // does not make the wheel jump.
    wheelPrevAngle = PointerAngle(eventData.position, centerPoint);
}

void SteeringWheel::OnDragMove(PointerEventData& eventData) {
    TurnTo(eventData.position);
}

void SteeringWheel::OnRelease(PointerEventData& eventData) {
    // The last stretch of movement is added before the wheel is let go.
    TurnTo(eventData.position);
    wheelBeingHeld = false;
}

// The pointer angle runs 0 (up) to 180 (down) on either side; which side says which way it turns.
void SteeringWheel::TurnTo(Vector2 point) {
    const float a = PointerAngle(point, centerPoint);
    if ((point - centerPoint).SqrMagnitude() >= NearCentreSquared) {
        // Clockwise raises the angle on the right and lowers it on the left, so the sign flips:
        // top to right is 90 - 0 = +90, and left to top is -(0 - 90) = +90.
        if (point.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Updated near the centre too, so a drag passing through it does not add the skipped change
    // afterwards.
    wheelPrevAngle = a;
}

void SteeringWheel::WheelUpdate() {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<VehicleController> truck =
        manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
    // Before the first spawn there is no truck: the wheel returns as at a standstill.
    speed = truck && truck->vehicleToolkit ? truck->vehicleToolkit->speedInKph() : 0.0f;
    if (!wheelBeingHeld && wheelAngle != 0.0f) {
        // The curve is read at the share of 70 km/h reached, 0.5 at 35, and is replaced by 1 above
        // 70. Reversing counts like driving forward.
        curve = speed > 70.0f ? 1.0f : releaseCurve.Evaluate(std::fabs(speed) / 70.0f);
        deltaAngle = curve * wheelReleasedSpeed * Time::deltaTime();
        // A step larger than the remaining angle ends at exactly 0, so the wheel cannot swing past
        // the centre: at factor 1 and 0.02 s the step is 7 degrees, and a wheel at 5 stops at 0.
        if (std::fabs(deltaAngle) > std::fabs(wheelAngle))
            wheelAngle = 0.0f;
        else if (wheelAngle > 0.0f)
            wheelAngle -= deltaAngle;
        else
            wheelAngle += deltaAngle;
    }
    // Negated because a positive z rotation runs anticlockwise, while a positive wheelAngle means
    // right.
    if (wheelTR) wheelTR->SetLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
    m_value = maximumSteeringAngle != 0.0f ? wheelAngle / maximumSteeringAngle : 0.0f;
    if (input) input->wheelAngle = m_value;
}

void SteeringWheel::Debug() {
    ::Debug::Log("Pressed Down");
}

void SteeringWheel::Reflect(TypeBuilder<SteeringWheel>& type) {
    type.Base<Behaviour>()
        .Field("curve", &SteeringWheel::curve)
        .Field("releaseCurve", &SteeringWheel::releaseCurve)
        .Field("sensivityCurve", &SteeringWheel::sensivityCurve)
        .Field("sensitivity", &SteeringWheel::sensitivity)
        .Field("maximumSteeringAngle", &SteeringWheel::maximumSteeringAngle)
        .Field("wheelReleasedSpeed", &SteeringWheel::wheelReleasedSpeed)
        .Field("wheelAngle", &SteeringWheel::wheelAngle)
        .Field("wheelBeingHeld", &SteeringWheel::wheelBeingHeld)
        .Field("m_value", &SteeringWheel::m_value)
        .Field("speed", &SteeringWheel::speed)
        .Method("SetSensitivity", &SteeringWheel::SetSensitivity)
        .Method("Debug", &SteeringWheel::Debug);
}

}  // namespace Orvex
