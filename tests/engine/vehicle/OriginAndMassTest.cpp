/*
 * Tests moving the world's origin and the centre of mass while physics runs. A shift subtracts an
 * offset from the scene, so the tests compare poses with that offset added back, or check relative
 * poses and velocities that must not change. Drive runs the same scripted drive with or without a
 * shift, which lets two runs be compared step for step. The other tests build small scenes around
 * the shift threshold, resting bodies, world-space effects and a moving load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/vehiclelab/DriveScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/FloatingOrigin.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/TireParticleEmitter.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelSet.h"
#include "engine/vehicle/WheelState.h"

namespace {

// Starts and ends each test with an empty engine; the vehicle types are registered after the
// reset, as Drive also does for its own runs.
class OriginAndMassTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    }
    void TearDown() override { Engine::Reset(); }
};

// The trailer's pose in the truck's space and both bodies' velocities, after `steps` steps of the
// scripted drive; the origin moves once at step `shiftAt` when it is not negative.
struct Snapshot {
    Vector3 truck;  // world position plus the origin moved so far
    Vector3 trailerInTruck;
    Quaternion trailerTurn;
    // Velocities and spins need no offset, because moving the origin translates the world without
    // turning it.
    Vector3 truckVelocity, trailerVelocity, truckSpin, trailerSpin;
    Vector3 offset;
};

Snapshot Drive(int steps, int shiftAt) {
    // One test calls this four times, so each run resets the engine itself to start from the same
    // state. The origin object is built in runs without a shift as well, which keeps the scenes
    // alike.
    Engine::Reset();
    TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(true);
    auto origin = GameObject::Create("Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    VehicleLab::DriveScript script(rig);
    Snapshot s;
    for (int i = 0; i < steps; ++i) {
        // The shift happens before the step of the same index, between two physics steps. With
        // shiftAt at -1 the condition never holds, since i starts at 0.
        if (i == shiftAt) {
            const Vector3 at = rig.truck.object->transform()->position();
            // Moves the origin under the truck but keeps heights, so the ground stays at its
            // level.
            origin->TranslateOrigin({at.x, 0.0f, at.z});
        }
        script.Step();
    }
    const Transform& truck = *rig.truck.object->transform();
    const Transform& trailer = *rig.trailer.object->transform();
    s.offset = origin->totalOffset();
    // Adding the offset back gives the position the truck would have had without the shift, so
    // both kinds of run can be compared directly.
    s.truck = truck.position() + s.offset;
    s.trailerInTruck = truck.InverseTransformPoint(trailer.position());
    // The trailer's rotation as seen from the truck, which does not depend on where the world's
    // origin lies.
    s.trailerTurn = Quaternion::Inverse(truck.rotation()) * trailer.rotation();
    s.truckVelocity = rig.truck.body->velocity();
    s.trailerVelocity = rig.trailer.body->velocity();
    s.truckSpin = rig.truck.body->angularVelocity();
    s.trailerSpin = rig.trailer.body->angularVelocity();
    return s;
}

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
    // Compares by distance, so the tolerance covers all three axes at once, and a failure prints
    // both vectors.
    EXPECT_LT((a - b).Magnitude(), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                              << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(OriginAndMassTest, AnOriginShiftMidDriveChangesNoRelativePoseAndNoVelocity) {
    constexpr int ShiftAt = 900;  // accelerating, some way down the road
    // With ShiftAt + 1 steps the shift comes before the last one, so the snapshot shows what a
    // single step makes of it.
    const Snapshot still = Drive(ShiftAt + 1, -1);
    const Snapshot moved = Drive(ShiftAt + 1, ShiftAt);
    // Without a clear offset the comparisons below would pass even if the shift did nothing.
    ASSERT_GT(moved.offset.Magnitude(), 20.0f);
    ExpectNear(moved.truck, still.truck, 1e-3f, "truck position");
    ExpectNear(moved.trailerInTruck, still.trailerInTruck, 1e-4f, "trailer in the truck's space");
    // Two equal unit rotations have a dot product of 1; this limit allows a difference of about
    // 0.003 rad.
    EXPECT_GT(Quaternion::Dot(moved.trailerTurn, still.trailerTurn), 0.999999f);
    ExpectNear(moved.truckVelocity, still.truckVelocity, 1e-3f, "truck velocity");
    ExpectNear(moved.trailerVelocity, still.trailerVelocity, 1e-3f, "trailer velocity");
    ExpectNear(moved.truckSpin, still.truckSpin, 1e-3f, "truck spin");

    // Two seconds on, the shifted drive still follows the other.
    const Snapshot stillLater = Drive(ShiftAt + 100, -1);
    const Snapshot movedLater = Drive(ShiftAt + 100, ShiftAt);
    // The limits are wider than right after the shift, because small rounding differences at other
    // coordinates grow over the extra steps.
    ExpectNear(movedLater.truck, stillLater.truck, 0.01f, "truck position later");
    ExpectNear(movedLater.trailerInTruck, stillLater.trailerInTruck, 1e-3f, "trailer later");
    ExpectNear(movedLater.truckVelocity, stillLater.truckVelocity, 0.01f, "truck velocity later");
}

// A game's override that refuses the shift.
class RefusingOrigin : public VehiclePhysics::FloatingOrigin {
public:
    int asked = 0;
    // Counts the request and does not call the base class, so nothing in the world moves.
    void TranslateOrigin(Vector3) override { ++asked; }
};

TEST_F(OriginAndMassTest, TheOriginMovesWhenTheReferencePassesTheThresholdThroughTheOverride) {
    Ref<GameObject> root = GameObject::Create("Player");
    Ref<GameObject> child = GameObject::Create("Child", root->transform());
    // The reference is a child with its own offset of 1 m, so its world position decides and not
    // the local one or that of its root.
    child->transform()->SetLocalPosition({0.0f, 0.0f, 1.0f});
    auto origin = GameObject::Create("Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    origin->SetReference(child->transform());
    ASSERT_TRUE(origin->SetThreshold(100.0f));
    auto dust = GameObject::Create("Dust")->AddComponent<VehiclePhysics::TireParticleEmitter>();
    (void)dust->SetLifetime(10.0f);
    (void)dust->Emit({60.0f, 0.5f, 91.0f}, {}, {}, 1.0f, 1.0f, -1.0f);
    // The child is now at z = 99, under the threshold of 100. With its height of 30 the full
    // distance would be about 103.4, so this also shows that height does not count.
    root->transform()->SetPosition({0.0f, 30.0f, 98.0f});
    Engine::Tick(0.02f);
    EXPECT_EQ(origin->totalOffset().Magnitude(), 0.0f) << "within the threshold";
    // The child stands at (60, 30, 91), about 109 m out on the ground plane, which passes the
    // threshold. The offset becomes its x and z.
    root->transform()->SetPosition({60.0f, 30.0f, 90.0f});
    Engine::Tick(0.02f);
    EXPECT_NEAR(origin->totalOffset().x, 60.0f, 1e-4f);
    EXPECT_NEAR(origin->totalOffset().z, 91.0f, 1e-4f);
    EXPECT_EQ(origin->totalOffset().y, 0.0f) << "heights stay";
    EXPECT_NEAR(child->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(child->transform()->position().y, 30.0f, 1e-4f);
    EXPECT_NEAR(child->transform()->position().z, 0.0f, 1e-4f);
    ASSERT_EQ(dust->particles().size(), 1u);
    // The particle was emitted right at the child's x and z, so the shift has to bring it to zero
    // on both axes.
    EXPECT_NEAR(dust->particles()[0].position.x, 0.0f, 1e-4f) << "particles move with the world";
    EXPECT_NEAR(dust->particles()[0].position.z, 0.0f, 1e-4f);

    // The first origin has to be switched off, or it would shift the world itself and hide the
    // refusal.
    origin->SetEnabled(false);
    auto refusing = GameObject::Create("Game origin")->AddComponent<RefusingOrigin>();
    refusing->SetReference(child->transform());
    root->transform()->SetPosition({0.0f, 0.0f, 5000.0f});
    Engine::Tick(0.02f);
    // One tick asks once, through the virtual method, so a game's override takes part in the
    // automatic shift.
    EXPECT_EQ(refusing->asked, 1);
    EXPECT_NEAR(root->transform()->position().z, 5000.0f, 1e-3f) << "the override refused the shift";
}

TEST_F(OriginAndMassTest, TheCentreOfMassFollowsItsTransformAndMovesTheLoad) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    Ref<GameObject> com = GameObject::Create("CoM", rig.truck.object->transform());
    com->transform()->SetLocalPosition({0.0f, 1.0f, 0.3f});
    rig.truck.vehicle->SetCenterOfMass(com->transform());
    (void)rig.truck.input->SetExternalHandbrake(1.0f);
    // Five seconds let the suspension come to rest, so the wheel loads are static ones when they
    // are read.
    const auto settle = [] {
        for (int i = 0; i < 250; ++i) Engine::Tick(0.02f);
    };
    const auto frontLoad = [&] {
        const auto& s = rig.truck.vehicle->wheelStates();
        // Wheels 0 and 1 are the front axle. The states are fetched again on each call, so the
        // lambda gives the current load.
        return s[0].verticalForce + s[1].verticalForce;
    };
    settle();
    const float before = frontLoad();
    // Only the transform moves here. SetCenterOfMass is not called again, so the vehicle has to
    // follow the transform by itself.
    com->transform()->SetLocalPosition({0.0f, 1.0f, 1.3f});
    settle();
    const Vector3 local = rig.truck.body->centerOfMass();
    EXPECT_NEAR(local.z, 1.3f, 1e-4f);
    EXPECT_NEAR(local.y, 1.0f, 1e-4f);
    // A metre forward on a 4 m wheelbase moves a quarter of the weight to the front axle.
    EXPECT_NEAR(frontLoad() - before, 18000.0f * 9.81f * 0.25f, 0.02f * 18000.0f * 9.81f * 0.25f);
    // StaticLoads gives one load per wheel in the same order as the wheel states, so its first two
    // entries are the front axle.
    const std::vector<float> expected = rig.truck.vehicle->wheelSet()->StaticLoads();
    // The body now leans forward, which the level-ground loads leave out: within 2 %.
    EXPECT_NEAR(frontLoad(), expected[0] + expected[1], 0.02f * (expected[0] + expected[1]));
}

TEST_F(OriginAndMassTest, ACentreOfMassMovedEveryStepWhileDrivingCausesNoJolt) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    Ref<GameObject> com = GameObject::Create("CoM", rig.truck.object->transform());
    com->transform()->SetLocalPosition({0.0f, 1.0f, 0.3f});
    rig.truck.vehicle->SetCenterOfMass(com->transform());
    rig.truck.vehicle->StartEngine();
    for (int i = 0; i < 100; ++i) Engine::Tick(0.02f);
    rig.truck.vehicle->bus().Set(VehiclePhysics::Bus::InputChannel, VehiclePhysics::Bus::Input::AutomaticGear,
                                 VehiclePhysics::Bus::AutomaticGearValue::Drive);
    (void)rig.truck.input->SetExternalThrottle(0.5f);
    // Ten seconds of driving get the truck up to speed before the load starts to swing.
    for (int i = 0; i < 500; ++i) Engine::Tick(0.02f);
    float previous = rig.truck.body->velocity().Magnitude();
    float worst = 0.0f;
    // At 0.02 s a step, 200 steps are 4 s, or four full swings of the load.
    for (int i = 0; i < 200; ++i) {
        // Swings 0.4 m fore and aft once a second, as braking and speed shift it.
        com->transform()->SetLocalPosition(
            {0.0f, 1.0f, 0.3f + 0.4f * std::sin(float(i) * 0.02f * 6.2831853f)});
        Engine::Tick(0.02f);
        const float speed = rig.truck.body->velocity().Magnitude();
        // Keeps the largest change of speed within one step, so a single jolt is enough to fail
        // the test.
        worst = std::max(worst, std::fabs(speed - previous));
        previous = speed;
    }
    // A truck that never got going would show no jolt either, so its speed is checked too.
    EXPECT_GT(previous, 3.0f);
    // A change of 0.1 m/s in 0.02 s is 5 m/s², far more than half throttle gives but less than a
    // jolt from a moved body would show.
    EXPECT_LT(worst, 0.1f) << "m/s between two steps";
}

}  // namespace

namespace {

TEST_F(OriginAndMassTest, AShiftGivesKinematicAndSleepingBodiesNoVelocity) {
    Ref<GameObject> platform = GameObject::Create("Platform");
    platform->transform()->SetPosition({500.0f, 1.0f, 800.0f});
    auto kinematic = platform->AddComponent<Physics::Rigidbody>();
    // A kinematic body is placed by its transform and not by forces, so a jump of its position
    // could be taken for motion.
    kinematic->SetIsKinematic(true);
    platform->AddComponent<Physics::BoxCollider>()->SetSize({4.0f, 0.2f, 4.0f});
    Ref<GameObject> crate = GameObject::Create("Crate");
    // The platform's top is at 1 + 0.1 = 1.1 m, and the crate's underside at 1.6 - 0.5 = 1.1 m, so
    // the crate starts in contact and does not drop.
    crate->transform()->SetPosition({500.0f, 1.6f, 800.0f});
    auto body = crate->AddComponent<Physics::Rigidbody>();
    crate->AddComponent<Physics::BoxCollider>()->SetSize({1.0f, 1.0f, 1.0f});
    // Two seconds let the crate settle before its place on the platform is noted.
    for (int i = 0; i < 100; ++i) Engine::Tick(0.02f);
    const Vector3 before = crate->transform()->position() - platform->transform()->position();
    auto origin = GameObject::Create("Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    origin->TranslateOrigin({500.0f, 0.0f, 800.0f});
    for (int i = 0; i < 5; ++i) Engine::Tick(0.02f);
    // The shift is about 943 m. Counted as motion within one 0.02 s step, it would give the
    // platform some 47000 m/s and throw the crate off.
    EXPECT_LT(kinematic->GetPointVelocity(platform->transform()->position()).Magnitude(), 1e-3f);
    EXPECT_LT(body->velocity().Magnitude(), 1e-2f) << "the crate was not flung by its platform";
    const Vector3 after = crate->transform()->position() - platform->transform()->position();
    EXPECT_LT((after - before).Magnitude(), 1e-3f);
    EXPECT_NEAR(platform->transform()->position().x, 0.0f, 1e-3f);
}

// Whatever is drawn in world space moves with the world, so a shift leaves no jump, streak or
// burst of particles; what is drawn in an object's space already follows its object.
TEST_F(OriginAndMassTest, AShiftMovesWorldSpaceParticlesTrailsAndLinesWithTheWorld) {
    const Vector3 start{900.0f, 2.0f, 700.0f}, offset{1000.0f, 0.0f, 600.0f};
    Ref<GameObject> carrier = GameObject::Create("Carrier");
    carrier->transform()->SetPosition(start);
    Ref<GameObject> dust = GameObject::Create("Dust", carrier->transform());
    auto spray = dust->AddComponent<ParticleSystem>();
    spray->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // With no emission over time, particles come from the distance travelled and from the explicit
    // Emit call.
    spray->emission.rateOverTime = MinMaxCurve(0.0f);
    spray->emission.rateOverDistance = MinMaxCurve(1.0f);  // a burst if the jump counted as travel
    spray->trails.enabled = true;
    // A ratio of 1 gives each particle a trail, so the loop below can check a trail on all of
    // them.
    spray->trails.ratio = 1.0f;
    auto local = GameObject::Create("Exhaust", carrier->transform())->AddComponent<ParticleSystem>();
    auto trail = GameObject::Create("Trail", carrier->transform())->AddComponent<TrailRenderer>();
    auto worldLine = GameObject::Create("Route")->AddComponent<LineRenderer>();
    worldLine->SetPositions({{1000.0f, 0.0f, 600.0f}, {1010.0f, 0.0f, 600.0f}});
    auto localLine = GameObject::Create("Gauge", carrier->transform())->AddComponent<LineRenderer>();
    localLine->useWorldSpace = false;
    localLine->SetPositions({{0.0f, 1.0f, 0.0f}});
    for (int i = 0; i < 10; ++i) {
        // The carrier moves 1 m per tick along z, which lays down trail points and makes the
        // distance emission run.
        carrier->transform()->SetPosition(start + Vector3(0.0f, 0.0f, float(i)));
        Engine::Tick(0.02f);
    }
    // Adds particles to both systems, so there are some to compare however many the travel made.
    spray->Emit(3);
    local->Emit(3);
    std::vector<ParticleSystem::Particle> sprayBefore, localBefore, after;
    spray->GetParticles(sprayBefore);
    local->GetParticles(localBefore);
    ASSERT_GE(trail->positionCount(), 2);
    // The oldest checks are taken before the shift, and no tick follows until they are compared,
    // so the shift alone can account for a difference.
    const Vector3 trailBefore = trail->GetPosition(0);

    auto origin = GameObject::Create("Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    origin->TranslateOrigin(offset);

    spray->GetParticles(after);
    // The shift must neither add nor drop particles, and equal sizes also let the loop pair them
    // by index.
    ASSERT_EQ(after.size(), sprayBefore.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ExpectNear(after[i].position, sprayBefore[i].position - offset, 1e-2f, "world-space particle");
        ASSERT_FALSE(after[i].trail.empty());
        ExpectNear(after[i].trail.front(), sprayBefore[i].trail.front() - offset, 1e-2f, "its trail");
    }
    local->GetParticles(after);
    ASSERT_EQ(after.size(), localBefore.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        ExpectNear(after[i].position, localBefore[i].position - offset, 1e-2f, "local particle");
    ExpectNear(trail->GetPosition(0), trailBefore - offset, 1e-2f, "trail point");
    // The second point goes from (1010, 0, 600) to (10, 0, 0) once the offset of (1000, 0, 600) is
    // taken off.
    ExpectNear(worldLine->GetPosition(1), {10.0f, 0.0f, 0.0f}, 1e-3f, "world-space line");
    // The points of this line are stored relative to its object, so a shift applied to them too
    // would move the line twice.
    ExpectNear(localLine->GetPosition(0), {0.0f, 1.0f, 0.0f}, 1e-6f, "local line");

    const int count = spray->particleCount();
    Engine::Tick(0.02f);
    // At one particle per metre, the jump of about 1166 m would add over a thousand if it counted
    // as travel. One more is allowed for distance left over from before.
    EXPECT_LE(spray->particleCount(), count + 1) << "the shift is no distance travelled";
}

}  // namespace
