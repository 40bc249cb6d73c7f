/*
 * Applies an inertia bias through a vehicle's chassis and reads the rigidbody's inertia tensor
 * back after a frame. Pitch (x) and yaw (y) must follow the bias, roll (z) must not, and a bias of
 * one must return the tensor to automatic.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/vehicle/Vehicle.h"
#include "tests/support/EngineTestSupport.h"

using namespace VehiclePhysics;

TEST_F(EngineTest, ChassisInertiaBiasScalesTheBodysPitchAndYawAndGivesItBack) {
    const Ref<GameObject> truck = GameObject::Create("Truck");
    const Ref<Physics::Rigidbody> body = truck->AddComponent<Physics::Rigidbody>();
    ASSERT_TRUE(body->SetMass(18000.0f));
    truck->AddComponent<Physics::BoxCollider>()->SetSize(Vector3(2.5f, 3.0f, 7.0f));
    const Ref<Vehicle> vehicle = truck->AddComponent<Vehicle>();
    ASSERT_EQ(vehicle->body(), body);
    Frame();
    // Later checks all compare with this unbiased tensor, so it is read before any bias is set.
    const Vector3 own = body->inertiaTensor();
    ASSERT_GT(own.x, 0.0f);

    ASSERT_TRUE(vehicle->chassis().SetInertiaBias(1.5f));
    Frame();
    EXPECT_FLOAT_EQ(body->inertiaTensor().x, own.x * 1.5f);
    EXPECT_FLOAT_EQ(body->inertiaTensor().y, own.y * 1.5f);
    EXPECT_FLOAT_EQ(body->inertiaTensor().z, own.z);

    // Goes straight from 1.5 to 2: scaling the already scaled tensor would give 3 times own.x.
    ASSERT_TRUE(vehicle->chassis().SetInertiaBias(2.0f));
    Frame();
    EXPECT_FLOAT_EQ(body->inertiaTensor().x, own.x * 2.0f) << "scaled from the body's own, not compounded";

    ASSERT_TRUE(vehicle->chassis().SetInertiaBias(1.0f));
    Frame();
    Frame();
    EXPECT_TRUE(body->automaticInertiaTensor());
    EXPECT_FLOAT_EQ(body->inertiaTensor().x, own.x);
    EXPECT_TRUE(errors.empty());
}
