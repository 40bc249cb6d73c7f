/*
 * Drops the lab truck's chassis onto the ground with its wheels disabled and checks what the
 * vehicle reports about the contact. An impact raises an event and fills the last impact; scraping
 * along afterwards shows up as the current drag. The fixture counts the events, so a test can tell
 * one hit from many, or from none.
 */
#include <gtest/gtest.h>

#include "app/vehiclelab/DriveRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/GroundMaterialManager.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"

namespace {

class ContactReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        // The vehicle types must be registered after the reset and before the rig adds its
        // components.
        rig = VehicleLab::DriveRig::Build(false);
        rig.truck.vehicle->onImpact += [this] { ++raised; };
    }
    void TearDown() override { Engine::Reset(); }
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(0.02f);
    }
    // Takes the wheels away so the chassis itself meets the ground.
    void LiftWheels() {
        for (const auto& wheel : rig.truck.wheels) wheel->SetEnabled(false);
    }
    VehicleLab::DriveRig rig;
    int raised = 0;
};

TEST_F(ContactReportTest, AChassisDroppedWhileMovingReportsAnImpactThenItsDragUntilItStops) {
    LiftWheels();
    ASSERT_TRUE(rig.truck.body->SetVelocity({0.0f, 0.0f, 6.0f}));
    // 20 steps of 0.02 s are 0.4 s, enough for the chassis to fall and hit once.
    Steps(20);
    ASSERT_EQ(raised, 1);
    const VehiclePhysics::ContactReport& hit = rig.truck.vehicle->lastImpact();
    EXPECT_TRUE(hit.isHard);
    EXPECT_LT(hit.localVelocity.y, -1.0f) << "falling onto the ground";
    EXPECT_NEAR(hit.localPosition.y, 0.6f, 0.1f) << "at the chassis' underside";
    Steps(5);
    const VehiclePhysics::ContactReport& drag = rig.truck.vehicle->currentDrag();
    EXPECT_GT(drag.localVelocity.z, 1.0f) << "scraping forward";
    EXPECT_NEAR(drag.localVelocity.y, 0.0f, 0.2f) << "along the ground";
    EXPECT_TRUE(drag.isHard);
    // Another 6 s for friction to use up the forward speed; the event count must not move
    // meanwhile.
    Steps(300);
    EXPECT_LT(rig.truck.vehicle->currentDrag().speed(), 0.05f) << "stopped: no drag";
    EXPECT_EQ(raised, 1) << "lying still is no impact";
}

TEST_F(ContactReportTest, SoftGroundReportsSoftAndGentleTouchesAreNoImpacts) {
    Ref<Physics::PhysicMaterial> sand = Physics::PhysicMaterial::Create("Sand");
    // The ground collider and the table entry must hold the same material, as that is what ties
    // this ground to the soft surface type.
    rig.ground->GetComponent<Physics::MeshCollider>()->SetSharedMaterial(sand);
    auto table =
        GameObject::Create("Ground materials")->AddComponent<VehiclePhysics::GroundMaterialManager>();
    VehiclePhysics::GroundMaterial entry;
    entry.physicMaterial = sand;
    entry.surfaceType = VehiclePhysics::SurfaceType::Soft;
    table->groundMaterials.push_back(entry);
    // Raised before the drop, so the same fall stays below it while the drag is still reported.
    rig.truck.vehicle->contacts().impactThreshold = 50.0f;
    LiftWheels();
    ASSERT_TRUE(rig.truck.body->SetVelocity({0.0f, 0.0f, 6.0f}));
    Steps(25);
    EXPECT_EQ(raised, 0) << "below the threshold";
    EXPECT_FALSE(rig.truck.vehicle->currentDrag().isHard);
    EXPECT_GT(rig.truck.vehicle->currentDrag().speed(), 1.0f);
}

}  // namespace
