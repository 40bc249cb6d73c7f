#include <gtest/gtest.h>

#include <cmath>

#include "tests/driving/InputFixture.h"

namespace Orvex {
namespace {

using VehicleType = VehicleController::VehicleType;

// The player's parking brake reaches the wheels while a pedal is pressed and above the automatic
// hold's 5 km/h, where the driving layer's hold alone would release the truck.
TEST_F(InputTest, ParkingBrakeHoldsOnAGradeAndStopsARollingTruck) {
    Spawn({.groundPitch = std::atan(0.05f) * 57.29578f});
    (void)body->SetMass(40000.0f);
    input->control = Enums::Control::SteeringWheel;
    Frames(30);
    input->handbrake = 1.0f;
    input->ThrottlePressed = true;  // pressed, but the engine is off: nothing drives
    Frames(1);
    const Vector3 parked = truck->transform()->position();
    Frames(300);
    EXPECT_FLOAT_EQ(input->standardInput->externalHandbrake(), 1.0f);
    EXPECT_LT(std::fabs(controller->speedInKph()), 0.2f) << "rolling back on the grade";
    EXPECT_LT(Vector3::Distance(truck->transform()->position(), parked), 0.5f) << "rolled back on the grade";

    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    Spawn();
    Frames(30);
    SetSpeedKph(20.0f);
    ASSERT_GT(controller->speedInKph(), 15.0f);
    input->handbrake = 1.0f;
    for (int i = 0; i < 600 && controller->speedInKph() > 0.5f; ++i) Frames(1);
    EXPECT_LE(controller->speedInKph(), 0.5f) << "the parking brake never reached the wheels";
}

// A truck's trailer brake holds it like the parking brake; a car has no trailer brake.
TEST_F(InputTest, TrailerBrakeHoldsATruckOnly) {
    for (VehicleType type : {VehicleType::TRUCK, VehicleType::CAR}) {
        SCOPED_TRACE(int(type));
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Spawn({.type = type});
        input->control = Enums::Control::SteeringWheel;
        input->BrakePressed = true;  // releases the automatic hold
        input->trailerBrake = true;
        Frames(2);
        EXPECT_FLOAT_EQ(input->standardInput->externalHandbrake(), type == VehicleType::TRUCK ? 1.0f : 0.0f);
    }
}

}  // namespace
}  // namespace Orvex
