/*
 * Steers from pointer events on a separate UI element, summing angle changes around a centre
 * chosen once in Start. Press, drag and release scale the pointer position by screenSize before
 * measuring it, and Update returns a released wheel to 0 before it rotates the element and feeds
 * VehicleInput. The angle itself comes from SteeringWheel::PointerAngle, so both wheels measure
 * alike. A changed setting takes effect through SetSensitivity, which recomputes the limit and the
 * scale.
 */
#include "driving/SteeringWheel2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driving/SteeringWheel.h"
#include "driving/VehicleInput.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

namespace Orvex {

void SteeringWheel2::Awake() {
    // Read here because Start passes it through the curve in SetChanges.
    sensitivity = Prefs::Sensitivity();
}

void SteeringWheel2::Start() {
    // Without a UI_Element there are no pointer events and nothing to rotate, but Update still
    // writes to the input.
    rectT = UI_Element ? UI_Element->rectTransform() : Ref<RectTransform>();
    InitEventsSystem();
    SetChanges();
    input = FindObjectOfType<VehicleInput>(true);
    // A steerx of 0 stands for "no stored centre", which is also what a missing key reads as; the
    // element's own position is used then.
    if (PlayerPrefs::GetFloat("steerx") != 0.0f)
        centerPoint = {PlayerPrefs::GetFloat("steerx"), PlayerPrefs::GetFloat("steery")};
    else if (rectT)
        centerPoint = {rectT->position().x, rectT->position().y};
}

void SteeringWheel2::InitEventsSystem() {
    if (!UI_Element) return;
    Ref<EventTrigger> trigger = UI_Element->GetComponent<EventTrigger>();
    // An existing trigger is reused, so the element does not end up with two.
    if (!trigger) trigger = UI_Element->gameObject()->AddComponent<EventTrigger>();
    trigger->AddEntry(EventTriggerType::PointerDown).AddListener(this, &SteeringWheel2::PressEvent);
    trigger->AddEntry(EventTriggerType::Drag).AddListener(this, &SteeringWheel2::DragEvent);
    trigger->AddEntry(EventTriggerType::PointerUp).AddListener(this, &SteeringWheel2::ReleaseEvent);
}

void SteeringWheel2::SetChanges() {
    maximumSteeringAngle = sensCurve.Evaluate(sensitivity);
    const bool desktop = Application::IsEditor() || !Application::IsMobilePlatform();
    // On a mobile device a lower resolution setting enlarges the pointer coordinates: 1 gives a
    // factor of 1, 0.75 gives 1.5 and 0.5 gives 2.
    screenSize = desktop ? 1.0f : (1.0f - Prefs::Resolution()) * 2.0f + 1.0f;
}

void SteeringWheel2::SetSensitivity() {
    sensitivity = Prefs::Sensitivity();
    SetChanges();
}

void SteeringWheel2::PressEvent(PointerEventData& eventData) {
    wheelBeingHeld = true;
    // Scaled like the positions in DragEvent and ReleaseEvent; a press measured in other units
    // would make the first drag jump.
    wheelPrevAngle = SteeringWheel::PointerAngle(eventData.position * screenSize, centerPoint);
}

void SteeringWheel2::DragEvent(PointerEventData& eventData) {
    TurnTo(eventData.position * screenSize);
}

void SteeringWheel2::ReleaseEvent(PointerEventData& eventData) {
    TurnTo(eventData.position * screenSize);
    wheelBeingHeld = false;
}

void SteeringWheel2::TurnTo(Vector2 point) {
    const float a = SteeringWheel::PointerAngle(point, centerPoint);
    // Within 20 units of the centre a tiny movement swings the angle widely, so it turns nothing,
    // yet wheelPrevAngle below still follows the pointer.
    if ((point - centerPoint).Magnitude() > 20.0f) {
        if (point.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    wheelPrevAngle = a;
}

// The speed is the current player truck's, read every frame: the first toolkit in the scene may be
// the dealer's preview or another player's truck.
void SteeringWheel2::Update() {
    // True only for 0 and a few of the smallest denormal values. An angle of 0.001 is compared
    // with 0.000000001 and still counts as turned, so the return runs on until the step below sets
    // exactly 0.
    const bool nearZero = std::fabs(wheelAngle) < std::max(1e-6f * std::fabs(wheelAngle),
                                                           8.0f * std::numeric_limits<float>::denorm_min());
    if (!wheelBeingHeld && !nearZero) {
        const Ref<GameManager> manager = GameManager::Instance();
        const Ref<VehicleController> truck =
            manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
        const float v = truck && truck->vehicleToolkit ? truck->vehicleToolkit->speedInKph() : 0.0f;
        // The curve input rises with speed up to 100 km/h: 50 gives 0.5, and 150 gives 1 just as
        // 100 does.
        curve = releaseCurve.Evaluate(std::min(std::fabs(v), 100.0f) / 100.0f);
        const float s = std::min(v, 120.0f);
        // The last factor slows the return for a high sensitivity, less so at speed. With
        // sensitivity 1 it is 1.3 - 0.5 = 0.8 at a standstill and about 1.23 from 120 km/h on;
        // with sensitivity 0 it is 1.3 at any speed.
        releaseSpeed = Time::deltaTime() * curve * wheelReleasedSpeed *
                       (1.3f - 0.5f * sensitivity * (140.0f - s) / 140.0f);
        // Stops at the centre when the step would carry the wheel across it, which would otherwise
        // leave it swinging from side to side.
        if (std::fabs(releaseSpeed) > std::fabs(wheelAngle))
            wheelAngle = 0.0f;
        else
            wheelAngle = wheelAngle > 0.0f ? wheelAngle - releaseSpeed : wheelAngle + releaseSpeed;
    }
    if (rectT) rectT->SetLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
    if (input) input->wheelAngle = GetClampedValue();
}

void SteeringWheel2::Reflect(TypeBuilder<SteeringWheel2>& type) {
    type.Base<Behaviour>()
        .Field("UI_Element", &SteeringWheel2::UI_Element)
        .Field("maximumSteeringAngle", &SteeringWheel2::maximumSteeringAngle)
        .Field("wheelReleasedSpeed", &SteeringWheel2::wheelReleasedSpeed)
        .Field("wheelAngle", &SteeringWheel2::wheelAngle)
        .Field("screenSize", &SteeringWheel2::screenSize)
        .Field("wheelBeingHeld", &SteeringWheel2::wheelBeingHeld)
        .Field("releaseCurve", &SteeringWheel2::releaseCurve)
        .Field("sensCurve", &SteeringWheel2::sensCurve)
        .Field("sensitivity", &SteeringWheel2::sensitivity)
        .Method("SetSensitivity", &SteeringWheel2::SetSensitivity);
}

}  // namespace Orvex
