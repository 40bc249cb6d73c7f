#include <gtest/gtest.h>

#include <cmath>

#include "app/vehiclelab/DriveRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/CabJoint.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/StandardInput.h"
#include "tests/support/LogRecorder.h"

namespace {

class CabJointTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        rig = VehicleLab::DriveRig::Build(false);
        (void)rig.truck.input->SetExternalHandbrake(1.0f);
        Steps(150);  // the truck settles on its wheels first
        cabObject = GameObject::Create("Cabin", rig.truck.object->transform());
        cabObject->transform()->SetLocalPosition({0.0f, 2.2f, 2.3f});
        cabBody = cabObject->AddComponent<Physics::Rigidbody>();
        (void)cabBody->SetMass(CabMass);
        cabObject->AddComponent<Physics::BoxCollider>()->SetSize({2.2f, 1.6f, 1.8f});
        cab = cabObject->AddComponent<VehiclePhysics::CabJoint>();
    }
    void TearDown() override { Engine::Reset(); }
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(0.02f);
    }
    // The cab's height and pitch in the truck's space.
    float CabHeight() const { return cabObject->transform()->localPosition().y; }
    float CabPitchRate() const {
        const Transform& truck = *rig.truck.object->transform();
        return Vector3::Dot(cabBody->angularVelocity() - rig.truck.body->angularVelocity(), truck.right());
    }

    static constexpr float CabMass = 1200.0f;
    VehicleLab::DriveRig rig;
    Ref<GameObject> cabObject;
    Ref<Physics::Rigidbody> cabBody;
    Ref<VehiclePhysics::CabJoint> cab;
};

TEST_F(CabJointTest, TheCabSagsByItsWeightOverTheSpringAndStaysOnItsMounts) {
    Steps(200);
    const float sag = 2.2f - CabHeight();
    EXPECT_NEAR(sag, CabMass * 9.81f / cab->linearSpring(), 0.15f * CabMass * 9.81f / cab->linearSpring());
    const Vector3 local = cabObject->transform()->localPosition();
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.z, 2.3f, 1e-3f);

    // A softer spring, applied at rest, sags the cab further from the same rest; a changed damper
    // leaves it where it is.
    ASSERT_TRUE(cab->SetLinearSpring(0.75f * cab->linearSpring()));
    Steps(200);
    EXPECT_NEAR(2.2f - CabHeight(), CabMass * 9.81f / cab->linearSpring(), 0.15f * sag);
    const float resting = CabHeight();
    ASSERT_TRUE(cab->SetLinearDamper(2.0f * cab->linearDamper()));
    Steps(200);
    EXPECT_LT(std::fabs(CabHeight() - resting), 0.1f * sag);
}

TEST_F(CabJointTest, ACabKickedInPitchSwingsBackAndSettles) {
    Steps(100);
    cabBody->AddTorque(rig.truck.object->transform()->right() * 3000.0f, Physics::ForceMode::Impulse);
    Steps(1);
    const float kicked = std::fabs(CabPitchRate());
    ASSERT_GT(kicked, 0.5f);
    Steps(150);
    EXPECT_LT(std::fabs(CabPitchRate()), 0.05f * kicked);
}

TEST_F(CabJointTest, InertiaMatchingMovesTheCabsInertiaTowardsTheTrucksShape) {
    Steps(2);
    const Vector3 own = cabBody->inertiaTensor();
    ASSERT_TRUE(cab->SetInertiaMatching(1.0f));
    const Vector3 truck = rig.truck.body->inertiaTensor() * (CabMass / rig.truck.body->mass());
    EXPECT_NEAR(cabBody->inertiaTensor().x, truck.x, 1e-2f * truck.x);
    EXPECT_NEAR(cabBody->inertiaTensor().z, truck.z, 1e-2f * truck.z);
    ASSERT_TRUE(cab->SetInertiaMatching(0.0f));
    Steps(1);
    EXPECT_NEAR(cabBody->inertiaTensor().x, own.x, 1e-2f * own.x);

    LogRecorder log;
    EXPECT_FALSE(cab->SetInertiaMatching(1.5f));
    EXPECT_FALSE(cab->SetLinearSpring(std::nanf("")));
    EXPECT_FALSE(cab->SetAngularZDamper(-1.0f));
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_EQ(cab->inertiaMatching(), 0.0f);
}

// The truck's start applies the cab settings one by one in the frame the cab is made, before its
// body has a shape: the matching blends the cab's real inertia (that of its box), not a
// placeholder, however many settings follow it, and the cab then rides upright on its mounts.
TEST_F(CabJointTest, SettingsAppliedBeforeTheFirstStepMatchTheCabsRealInertia) {
    ASSERT_TRUE(cab->SetInertiaMatching(0.17f));
    ASSERT_TRUE(cab->SetLinearSpring(140000.0f));
    ASSERT_TRUE(cab->SetAngularXSpring(140000.0f));
    ASSERT_TRUE(cab->SetAngularZSpring(140000.0f));
    ASSERT_TRUE(cab->SetAngularXDamper(7500.0f));
    // A 2.2 x 1.6 x 1.8 m box of the cab's mass.
    const Vector3 own{CabMass * (1.6f * 1.6f + 1.8f * 1.8f) / 12.0f,
                      CabMass * (2.2f * 2.2f + 1.8f * 1.8f) / 12.0f,
                      CabMass * (2.2f * 2.2f + 1.6f * 1.6f) / 12.0f};
    const Vector3 truck = rig.truck.body->inertiaTensor() * (CabMass / rig.truck.body->mass());
    const Vector3 expected = own + (truck - own) * 0.17f;
    const Vector3 inertia = cabBody->inertiaTensor();
    EXPECT_NEAR(inertia.x, expected.x, 0.02f * expected.x);
    EXPECT_NEAR(inertia.y, expected.y, 0.02f * expected.y);
    EXPECT_NEAR(inertia.z, expected.z, 0.02f * expected.z);

    Steps(150);
    const float tilt =
        Quaternion::Angle(rig.truck.object->transform()->rotation(), cabObject->transform()->rotation());
    EXPECT_LT(tilt, 2.0f) << "the cab turned off its mounts";
}

}  // namespace
