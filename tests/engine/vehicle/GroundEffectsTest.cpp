/*
 * Tests what tyres leave on the ground: skid marks joined into strips, dust particles, and the
 * table that maps a physics material to its effects. The first tests call the renderer and emitter
 * by hand, passing the returned mark index or emission time back in on the next call, which is how
 * strips and intervals carry on. The driving test then ties the parts together: the wheels find
 * their ground's entry, and MarkLayer feeds their states to the renderer named there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/vehiclelab/DriveRig.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/GroundMaterialManager.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/TireMarksRenderer.h"
#include "engine/vehicle/TireParticleEmitter.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"

namespace {

using VehiclePhysics::TireMarksRenderer;

// Resets the engine before and after each test so that no objects outlive it, and registers the
// vehicle types after the reset, before a test adds components of them.
class GroundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    }
    void TearDown() override { Engine::Reset(); }
    static Ref<TireMarksRenderer> Marks() {
        return GameObject::Create("Marks")->AddComponent<TireMarksRenderer>();
    }
};

TEST_F(GroundEffectsTest, MarksJoinIntoStripsOnlyWhereTheTyreSkids) {
    auto marks = Marks();
    const Vector3 up = Vector3::up;
    int last = -1;
    // Each call gets the index of the mark before it, and the initial -1 starts a new strip. The
    // marks are 0.5 m apart, close enough to be joined.
    for (int i = 0; i < 5; ++i)
        last = marks->AddMark({0.0f, 0.0f, float(i) * 0.5f}, up, 1.0f, 1.0f, 0.3f, last);
    EXPECT_EQ(marks->markCount(), 5);
    // A quad is two triangles of three indices, so four quads make 24 indices.
    EXPECT_EQ(marks->mesh()->triangles().size(), 4u * 6u) << "four quads join five marks";
    EXPECT_EQ(marks->AddMark({0.0f, 0.0f, 3.0f}, up, 1.0f, 0.0f, 0.3f, last), -1) << "no skid, no mark";
    EXPECT_EQ(marks->AddMark({0.0f, 0.0f, 3.0f}, up, 0.0f, 1.0f, 0.3f, last), -1) << "no pressure, no mark";
    EXPECT_EQ(marks->markCount(), 5);

    // A strip already continued, a gap past maxSegment and an index out of range all start anew.
    const int second = marks->AddMark({1.0f, 0.0f, 2.5f}, up, 1.0f, 1.0f, 0.3f, last - 1);
    const int far = marks->AddMark({0.0f, 0.0f, 40.0f}, up, 1.0f, 1.0f, 0.3f, last);
    const int stray = marks->AddMark({0.0f, 0.0f, 41.0f}, up, 1.0f, 1.0f, 0.3f, 999);
    EXPECT_GE(second, 0);
    EXPECT_GE(far, 0);
    EXPECT_GE(stray, 0);
    // Three marks were added and none was joined, so the index count is still 24.
    EXPECT_EQ(marks->mesh()->triangles().size(), 4u * 6u);

    // The strip's quads are shaded by pressure times skid and are as wide as asked.
    const int faint = marks->AddMark({0.0f, 0.0f, 40.5f}, up, 0.5f, 0.5f, 0.4f, far);
    const Ref<Mesh> mesh = marks->mesh();
    // Each mark owns two vertices, at twice its index and the one after, one for each edge of the
    // strip. The alpha is 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(mesh->colors()[std::size_t(faint) * 2].a, 0.25f, 1e-6f);
    EXPECT_NEAR(
        (mesh->vertices()[std::size_t(faint) * 2] - mesh->vertices()[std::size_t(faint) * 2 + 1]).Magnitude(),
        0.4f, 1e-5f);

    marks->Clear();
    EXPECT_EQ(marks->markCount(), 0);
    EXPECT_TRUE(marks->mesh()->triangles().empty());
}

TEST_F(GroundEffectsTest, OldMarksAreOverwrittenAndTheirStripsCutCleanly) {
    auto marks = Marks();
    // With room for 4 marks, the ten added below overwrite the oldest slots again and again.
    ASSERT_TRUE(marks->SetMaxMarks(4));
    int last = -1;
    for (int i = 0; i < 10; ++i)
        last = marks->AddMark({0.0f, 0.0f, float(i) * 0.5f}, Vector3::up, 1.0f, 1.0f, 0.3f, last);
    EXPECT_EQ(marks->markCount(), 4);
    // The four newest marks remain, joined by three quads; nothing joins a slot reused later.
    EXPECT_EQ(marks->mesh()->triangles().size(), 3u * 6u);
    // Four marks of two vertices use indices 0 to 7, so an 8 would point outside the reused slots.
    for (int index : marks->mesh()->triangles()) EXPECT_LT(index, 8);
}

TEST_F(GroundEffectsTest, ParticlesComeAtMostOncePerIntervalAndDrift) {
    auto emitter = GameObject::Create("Dust")->AddComponent<VehiclePhysics::TireParticleEmitter>();
    ASSERT_TRUE(emitter->SetMinInterval(0.1f));
    ASSERT_TRUE(emitter->SetLifetime(0.5f));
    float last = -1.0f;
    // The last argument is the time of the previous emission, and the negative start means none
    // yet. The returned time has to be passed back in on the next call.
    last = emitter->Emit({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 0.8f, 0.0f, last);
    EXPECT_GE(last, 0.0f);
    // A call that comes too soon returns the time it was given, so a caller can store the result
    // without checking whether a particle was made.
    EXPECT_EQ(emitter->Emit({0.0f, 0.0f, 0.0f}, {}, {}, 1.0f, 1.0f, last), last) << "too soon";
    ASSERT_EQ(emitter->particles().size(), 1u);
    EXPECT_EQ(emitter->particles()[0].intensity, 0.0f) << "zero intensity particles are still emitted";
    // One tick of 0.1 s moves the particle and also uses up the minimum interval, which lets the
    // second Emit below succeed.
    Engine::Tick(0.1f);
    const Vector3 drifted = emitter->particles()[0].position;
    EXPECT_NEAR(drifted.x, 0.1f * 10.0f * emitter->inheritVelocity, 1e-4f);
    EXPECT_NEAR(drifted.z, 0.1f * 2.0f * emitter->tyreVelocityFactor, 1e-4f);
    const float again = emitter->Emit({}, {}, {}, 1.0f, 1.0f, last);
    EXPECT_GT(again, last);
    EXPECT_EQ(emitter->particles().size(), 2u);
    // Thirty ticks make 0.6 s, longer than the 0.5 s lifetime, so the younger particle is gone as
    // well.
    for (int i = 0; i < 30; ++i) Engine::Tick(0.02f);
    EXPECT_TRUE(emitter->particles().empty()) << "they live half a second";
}

// Lays marks from the wheel states as the game's tyre effects do: skid from the combined slip
// between 1 and 5 m/s.
struct MarkLayer {
    // Holds one entry per wheel: the index of its latest mark, or -1 when the next mark has to
    // start a new strip.
    std::vector<int> last;
    void Lay(const VehiclePhysics::Vehicle& vehicle) {
        const auto& states = vehicle.wheelStates();
        // Wheels added by the resize start at -1, while those already known keep their strips.
        last.resize(states.size(), -1);
        for (std::size_t i = 0; i < states.size(); ++i) {
            const VehiclePhysics::WheelState& s = states[i];
            TireMarksRenderer* marks = s.groundMaterial.marksRenderer.Get();
            if (!s.grounded || marks == nullptr) {
                // Forgetting the mark ends the strip, so a wheel that lands again is not joined
                // across the gap.
                last[i] = -1;
                continue;
            }
            // Slip up to 1 gives no skid, 3 gives (3 - 1) / 4 = 0.5, and 5 or more gives 1.
            const float skid = std::clamp((s.combinedSlip - 1.0f) / 4.0f, 0.0f, 1.0f);
            // A wheel that rolls has zero skid, and AddMark then returns -1, which ends its strip
            // without further checks here.
            last[i] = marks->AddMark(s.contactPoint, s.normal, std::min(s.verticalForce * 0.5f, 1.0f), skid,
                                     0.3f, last[i]);
        }
    }
};

TEST_F(GroundEffectsTest, AGroundsMarksGrowWhileSkiddingAndStopWhenRolling) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    Ref<Physics::PhysicMaterial> asphalt = Physics::PhysicMaterial::Create("Asphalt");
    // The ground collider and the table entry below must hold the same material object, since that
    // is what links the ground to the renderer.
    rig.ground->GetComponent<Physics::MeshCollider>()->SetSharedMaterial(asphalt);
    auto table =
        GameObject::Create("Ground materials")->AddComponent<VehiclePhysics::GroundMaterialManager>();
    auto marks = Marks();
    VehiclePhysics::GroundMaterial entry;
    entry.physicMaterial = asphalt;
    entry.marksRenderer = marks;
    entry.surfaceType = VehiclePhysics::SurfaceType::Hard;
    table->groundMaterials.push_back(entry);
    // With the fallback off, the marks renderer can reach the wheels through the matching entry
    // alone.
    table->useFallback = false;

    MarkLayer layer;
    const auto run = [&](float seconds) {
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            // The tick comes first, so the marks are laid from the wheel states of the step just
            // made.
            Engine::Tick(0.02f);
            layer.Lay(*rig.truck.vehicle);
        }
    };
    rig.truck.vehicle->StartEngine();
    run(2.0f);
    rig.truck.vehicle->bus().Set(VehiclePhysics::Bus::InputChannel, VehiclePhysics::Bus::Input::AutomaticGear,
                                 VehiclePhysics::Bus::AutomaticGearValue::Drive);
    (void)rig.truck.input->SetExternalThrottle(0.6f);
    run(15.0f);
    // The truck needs this speed, or locking the wheels later would leave no skid to measure.
    ASSERT_GT(rig.truck.vehicle->telemetry().speedInKph, 20.0f);
    const VehiclePhysics::WheelState& front = rig.truck.vehicle->wheelStates()[0];
    EXPECT_EQ(front.groundMaterial.marksRenderer, marks);
    EXPECT_EQ(front.groundMaterial.surfaceType, VehiclePhysics::SurfaceType::Hard);
    // The launch may spin the driven wheels; rolling on lays nothing more.
    const int launched = marks->markCount();
    run(3.0f);
    EXPECT_EQ(marks->markCount(), launched) << "rolling lays no marks";

    // Locking the wheels (no anti-lock): the marks grow every step of the skid.
    rig.truck.vehicle->brakes().SetAntiLock(false);
    (void)rig.truck.input->SetExternalThrottle(0.0f);
    (void)rig.truck.input->SetExternalBrake(1.0f);
    run(0.5f);
    const int skidding = marks->markCount();
    EXPECT_GT(skidding, launched + 10);
    run(0.2f);
    EXPECT_GT(marks->markCount(), skidding);

    // Rolling again: no more marks.
    (void)rig.truck.input->SetExternalBrake(0.0f);
    // The first second after release lets the wheels spin up again, and the marks of that phase
    // are left out by reading the count afterwards.
    run(1.0f);
    const int rolled = marks->markCount();
    run(1.0f);
    EXPECT_EQ(marks->markCount(), rolled);
    // The truck must still be moving, as a standing one would lay no marks either and prove
    // nothing about rolling.
    EXPECT_GT(rig.truck.vehicle->telemetry().speedInKph, 5.0f);
}

TEST_F(GroundEffectsTest, UnknownGroundTakesTheFallbackOrNothing) {
    auto table =
        GameObject::Create("Ground materials")->AddComponent<VehiclePhysics::GroundMaterialManager>();
    Ref<GameObject> sand = GameObject::Create("Sand");
    // The collider gets no material, so no table entry can match it.
    auto collider = sand->AddComponent<Physics::MeshCollider>();
    table->fallback.surfaceType = VehiclePhysics::SurfaceType::Soft;
    VehiclePhysics::GroundMaterial found;
    EXPECT_TRUE(table->Find(collider, found));
    EXPECT_EQ(found.surfaceType, VehiclePhysics::SurfaceType::Soft);
    table->useFallback = false;
    EXPECT_FALSE(table->Find(collider, found));
    // An empty collider reference is a valid question too: Find answers false when the fallback is
    // off.
    EXPECT_FALSE(table->Find({}, found));
}

}  // namespace
