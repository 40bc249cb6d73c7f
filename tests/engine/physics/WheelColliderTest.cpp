/*
 * Checks the wheel suspension, rolling and brakes on a complete car. The fixture builds a box body
 * with four wheel colliders on child objects and keeps the wheels in a list, through which the
 * tests brake them together and read their state. One test lets the car settle on flat ground, one
 * holds, releases and stops it on a slope, and one feeds the setters values they must refuse.
 * Expected heights, forces and speeds follow from the numbers given in Car.
 */
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

class WheelColliderTest : public PhysicsTest {
protected:
    // A 1500 kg box on four wheels at its corners; the suspension tops are 0.2 m below its centre.
    Ref<GameObject> Car(Vector3 position, Quaternion rotation = {}) {
        auto car = Box("Car", position, {2, 1, 4}, Kind::Dynamic);
        car->transform()->SetRotation(rotation);
        car->GetComponent<Rigidbody>()->SetMass(1500.0f);
        for (Vector3 corner : {Vector3(-0.9f, -0.2f, 1.4f), Vector3(0.9f, -0.2f, 1.4f),
                               Vector3(-0.9f, -0.2f, -1.4f), Vector3(0.9f, -0.2f, -1.4f)}) {
            // Each wheel sits on a child object of its own, and the corner goes into the wheel's
            // centre, so it follows the car's rotation.
            auto wheel = GameObject::Create("Wheel", car->transform())->AddComponent<WheelCollider>();
            wheel->SetCenter(corner);
            wheel->SetRadius(0.4f);
            wheel->SetSuspensionDistance(0.3f);
            // With a target of 0.5 the spring aims at half of the 0.3 travel, which is 0.15.
            wheel->SetSuspensionSpring({35000.0f, 4500.0f, 0.5f});
            wheels.push_back(wheel);
        }
        return car;
    }
    void Brake(float torque) {
        for (const auto& w : wheels) w->SetBrakeTorque(torque);
    }
    // Filled by Car in the order of its corners, so index 0 is the one at (-0.9, -0.2, 1.4). Empty
    // until Car is called.
    std::vector<Ref<WheelCollider>> wheels;
};

TEST_F(WheelColliderTest, CarRestsWithItsSpringsAtTheTargetPoint) {
    Ground();
    auto car = Car({0, 1.0f, 0});
    // The car starts 0.25 above its rest height of 0.4 + 0.15 + 0.2 = 0.75 and has to settle onto
    // its springs.
    Steps(200);
    // At rest each spring is half compressed: 0.15 m of travel left, so the wheel centres sit at
    // 0.4 m and the suspension tops at 0.55 m, the body's centre 0.2 m above them.
    EXPECT_NEAR(car->transform()->position().y, 0.75f, 0.02f);
    EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.01f);
    for (const auto& wheel : wheels) {
        EXPECT_TRUE(wheel->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        // 1500 * 9.81 / 4 is about 3679 N, and the margin of 60 is under two percent of it.
        EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 60.0f) << "each wheel carries a quarter";
        EXPECT_EQ(hit.collider->name(), "Ground");
        Vector3 position;
        Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, 0.4f, 0.02f);
    }
}

TEST_F(WheelColliderTest, CarRollsDownATenPercentSlopeAndBrakesStopIt) {
    // A slope of 0.1 is about 5.7 degrees; Euler takes degrees, atan gives radians.
    const Quaternion slope = Quaternion::Euler(std::atan(0.1f) * Mathf::Rad2Deg, 0, 0);
    // Straight down flattened onto the slope's plane points along the steepest descent. As a unit
    // vector it turns the dot product below into the speed downhill.
    const Vector3 downhill = Vector3::ProjectOnPlane(Vector3::down, slope * Vector3::up).Normalized();
    auto ground = Box("Ground", {0, -0.5f, 0}, {100, 1, 400}, Kind::Static);
    ground->transform()->SetRotation(slope);
    auto car = Car(slope * Vector3(0, 0.8f, 0), slope);
    auto body = car->GetComponent<Rigidbody>();
    // Set before the first step, so the car cannot start rolling while it settles.
    Brake(3000.0f);
    Steps(150);
    EXPECT_LT(body->velocity().Magnitude(), 0.03f) << "held by the brakes";
    const Vector3 held = car->transform()->position();
    Steps(100);
    // The speed limit alone would not show creep: 0.03 m/s over these 2 s could still add up to 6
    // cm.
    EXPECT_LT(Vector3::Distance(car->transform()->position(), held), 0.02f) << "and it does not creep";

    Brake(0.0f);
    Steps(150);  // 3 s of free rolling: g sin(5.7 degrees) is about 1 m/s^2
    // 3 s at about 1 m/s^2 gives nearly 3 m/s, so 2 leaves room for losses.
    EXPECT_GT(Vector3::Dot(body->velocity(), downhill), 2.0f) << "rolls downhill";
    // The slope is tilted about x, so speed along x is sideways drift.
    EXPECT_LT(std::fabs(body->velocity().x), 0.1f) << "straight down, tyres holding sideways";
    // At 3 m/s a wheel of radius 0.4 turns at about 72 rpm. The sign is left open.
    EXPECT_GT(std::fabs(wheels[0]->rpm()), 20.0f) << "the wheels turn with the road";

    Brake(3000.0f);
    Steps(150);
    EXPECT_LT(body->velocity().Magnitude(), 0.05f) << "brakes stop it again";
}

TEST_F(WheelColliderTest, OutsideValuesAreRefused) {
    Car({0, 1, 0});
    // Drops anything logged while the car was built, so the count of 4 means one entry for each
    // refused call.
    errors.clear();
    EXPECT_FALSE(wheels[0]->SetRadius(-1.0f));
    EXPECT_FALSE(wheels[0]->SetSuspensionSpring({std::nanf(""), 0, 0.5f}));
    EXPECT_FALSE(wheels[0]->SetSuspensionSpring({1000, 100, 2.0f})) << "target beyond full compression";
    EXPECT_FALSE(wheels[0]->SetBrakeTorque(-5.0f));
    EXPECT_EQ(errors.size(), 4u);
    // The values given in Car must survive the refusals.
    EXPECT_EQ(wheels[0]->radius(), 0.4f);
    EXPECT_EQ(wheels[0]->suspensionSpring().spring, 35000.0f);
}
