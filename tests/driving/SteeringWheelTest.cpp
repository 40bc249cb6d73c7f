/*
 * Feeds the two on-screen steering wheels with pointer positions and truck speeds and checks the
 * angle they reach. On the first wheel, pointer events change an angle in degrees, WheelUpdate
 * turns a released wheel back at a rate that grows with speed, and the input receives the angle as
 * a fraction of the limit. The spawn has to come first, because a wheel is built under the spawned
 * input. The second wheel is checked for its return to the centre, through ordinary frames.
 */
#include <gtest/gtest.h>

#include "driving/SteeringWheel.h"
#include "driving/SteeringWheel2.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/PointerEventData.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "tests/driving/InputFixture.h"

namespace Orvex {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// The wheel on its own graphic, centred at the screen point (100, 100) with no camera.
class SteeringWheelTest : public InputTest {
protected:
    // Needs Spawn to have run, because the wheel hangs under the input's transform. The object
    // stays inactive until its components and curves are in place, so the wheel's activation
    // already finds them.
    void MakeWheel() {
        Ref<GameObject> object = GameObject::Create("Wheel", input->transform());
        object->SetActive(false);
        object->AddComponent<RectTransform>();
        object->AddComponent<Image>();
        wheel = object->AddComponent<SteeringWheel>();
        // The same 200 at every sensitivity, so the saved preference does not matter to a test
        // that keeps this curve.
        wheel->sensivityCurve = AnimationCurve::Constant(0.0f, 1.0f, 200.0f);
        wheel->releaseCurve = AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f);
        object->SetActive(true);
        object->transform()->SetPosition({100.0f, 100.0f, 0.0f});
    }
    PointerEventData At(float x, float y) {
        PointerEventData data;
        data.position = {x, y};
        return data;
    }
    void Press(float x, float y) {
        PointerEventData data = At(x, y);
        wheel->OnPress(data);
    }
    void Drag(float x, float y) {
        PointerEventData data = At(x, y);
        wheel->OnDragMove(data);
    }
    void Release(float x, float y) {
        PointerEventData data = At(x, y);
        wheel->OnRelease(data);
    }

    Ref<SteeringWheel> wheel;
};

// The wheel turns by the change of the pointer's angle between two events, clockwise from straight
// up. Inside the circle the angle is still recorded: (110, 105) lies 63.43 degrees from the top
// and (200, 0) lies at 135, so the last drag adds 71.57 to 90 and gives 161.57.
TEST_F(SteeringWheelTest, DragTurnsByThePointerAngleOnEitherSide) {
    Spawn();
    MakeWheel();
    struct Step {
        float x, y;
        float angle;
        const char* why;
    } steps[] = {
        {100.0f, 200.0f, 0.0f, "pressed straight up"},
        {200.0f, 200.0f, 45.0f, "dragged to the upper right: 45 clockwise"},
        {200.0f, 100.0f, 90.0f, "on to the right"},
        {110.0f, 105.0f, 90.0f, "inside the 20-unit circle: no turn"},
        {200.0f, 0.0f, 135.0f - 63.43495f + 90.0f, "measured from the angle recorded inside"},
    };
    Press(steps[0].x, steps[0].y);
    EXPECT_TRUE(wheel->wheelBeingHeld);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        // The first row is the press itself, told apart by its address, so only the later rows
        // drag.
        if (&s != &steps[0]) Drag(s.x, s.y);
        EXPECT_NEAR(wheel->wheelAngle, s.angle, 1e-3f);
    }
}

TEST_F(SteeringWheelTest, CrossingTheTopKeepsTurningRightAndClampsAtTheLimit) {
    Spawn();
    MakeWheel();
    wheel->maximumSteeringAngle = 200.0f;
    Press(0.0f, 200.0f);   // upper left, 45 degrees
    Drag(100.0f, 200.0f);  // straight up
    EXPECT_NEAR(wheel->wheelAngle, 45.0f, 1e-3f);
    Drag(200.0f, 200.0f);
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 1e-3f);
    // Each drag is a quarter turn to the right, so three laps ask for 90 + 1080 degrees against a
    // limit of 200.
    for (int lap = 0; lap < 3; ++lap) {
        Drag(200.0f, 0.0f);
        Drag(0.0f, 0.0f);
        Drag(0.0f, 200.0f);
        Drag(200.0f, 200.0f);
    }
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 200.0f) << "clamped, never past the limit";
    Release(200.0f, 200.0f);
    EXPECT_FALSE(wheel->wheelBeingHeld);
    wheel->WheelUpdate();
    // One released step at standstill turns back 0.5 x 350 / 60 = 2.92 degrees, which leaves
    // 197.08 of 200, or 0.985 for the input.
    EXPECT_NEAR(input->wheelAngle, 1.0f - 0.5f * 350.0f * Frame / 200.0f, 1e-4f);
}

TEST_F(SteeringWheelTest, ReturnsAtASpeedDependentRateAndShowsTheNegativeAngle) {
    Spawn();
    MakeWheel();
    struct Case {
        float kph;
        float factor;
        const char* why;
    } cases[] = {
        {0.0f, 0.5f, "standstill: the curve at 0"},
        {35.0f, 0.75f, "half of 70 km/h"},
        {90.0f, 1.0f, "above 70 km/h: the full rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetSpeedKph(c.kph);
        // Set after the frame that SetSpeedKph runs, so a single step is measured. At 35 km/h it
        // is 0.75 x 350 / 60 = 4.375: 100 becomes 95.625, and the graphic, turned by the negative
        // angle, reads 264.375.
        wheel->wheelAngle = 100.0f;
        wheel->WheelUpdate();
        EXPECT_NEAR(wheel->curve, c.factor, 0.02f);
        EXPECT_NEAR(wheel->wheelAngle, 100.0f - wheel->curve * 350.0f * Frame, 1e-3f);
        EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 360.0f - wheel->wheelAngle, 1e-2f);
    }
    wheel->wheelAngle = -1.0f;
    wheel->WheelUpdate();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f) << "an overshooting step stops at the centre";
    EXPECT_FLOAT_EQ(input->wheelAngle, 0.0f);
}

// Before any truck spawned the wheel reads a standstill; it follows the toolkit's update only
// while enabled.
TEST_F(SteeringWheelTest, WithoutATruckAndWhileDisabled) {
    Spawn();
    MakeWheel();
    manager->currentPlayer = {};
    // A stale speed, which the update has to overwrite with 0 when there is no current truck.
    wheel->speed = 50.0f;
    wheel->wheelAngle = 10.0f;
    OnScreenControls::RaiseUpdate();
    EXPECT_FLOAT_EQ(wheel->speed, 0.0f);
    EXPECT_LT(wheel->wheelAngle, 10.0f);
    wheel->gameObject()->SetActive(false);
    const float before = wheel->wheelAngle;
    OnScreenControls::RaiseUpdate();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, before);
}

TEST_F(SteeringWheelTest, SensitivityPicksTheLimit) {
    Spawn();
    MakeWheel();
    wheel->sensivityCurve = AnimationCurve::Linear(0.0f, 90.0f, 1.0f, 450.0f);
    Prefs::SetSensitivity(0.5f);
    wheel->SetSensitivity();
    EXPECT_FLOAT_EQ(wheel->maximumSteeringAngle, 270.0f);
}

}  // namespace
}  // namespace Orvex

namespace Orvex {
namespace {

// The second wheel returns at the current player truck's speed, whatever toolkit the scene holds
// first (a dealer's preview, another player's truck).
TEST_F(InputTest, SecondWheelReturnsAtThePlayerTrucksSpeed) {
    // Created before the player's truck, so a wheel that took the first toolkit in the scene would
    // read this one.
    GameObject::Create("Preview")->AddComponent<VehiclePhysics::VehicleToolkit>();
    Spawn();
    Ref<GameObject> object = GameObject::Create("Wheel2", input->transform());
    object->AddComponent<RectTransform>();
    Ref<Image> graphic = object->AddComponent<Image>();
    Ref<SteeringWheel2> wheel = object->AddComponent<SteeringWheel2>();
    wheel->UI_Element = graphic;
    wheel->releaseCurve = AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f);
    wheel->sensCurve = AnimationCurve::Constant(0.0f, 1.0f, 270.0f);
    Prefs::SetSensitivity(1.0f);
    wheel->SetSensitivity();
    Frames(1);  // the start step
    EXPECT_FLOAT_EQ(wheel->screenSize, 1.0f) << "the desktop takes pointer positions as they are";
    // At standstill the factor is 0.5 x 0.8 = 0.4, or 2.67 degrees in a frame at 400 a second; at
    // 130 km/h it is 1.23, or 8.19 degrees.
    struct Case {
        float kph;
        float factor;  // curve x the sensitivity term
    } cases[] = {{0.0f, 0.5f * (1.3f - 0.5f * 140.0f / 140.0f)},
                 {130.0f, 1.0f * (1.3f - 0.5f * 20.0f / 140.0f)}};
    for (const Case& c : cases) {
        // The velocity is written again below, because the frame inside SetSpeedKph may already
        // have slowed the truck.
        SetSpeedKph(c.kph);
        (void)body->SetVelocity(truck->transform()->forward() * (c.kph / 3.6f));
        wheel->wheelAngle = 100.0f;
        Frames(1);
        EXPECT_NEAR(wheel->wheelAngle, 100.0f - c.factor * 400.0f * Frame, 0.05f) << c.kph;
        EXPECT_NEAR(input->wheelAngle, wheel->wheelAngle / 270.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace Orvex
