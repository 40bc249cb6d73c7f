/*
 * Tests wheels with suspension and tyres on rigid bodies, mostly with the rig truck and, where
 * needed, its trailer. A test builds the rig, sets inputs or moves parts, advances the engine in
 * steps of 0.02 s and then reads wheel states, transforms or bodies. Other tests work on single
 * components or on scene and mod data, and check that bad values are refused with one logged error
 * and without side effects. Results of the simulation are compared within tolerances, settings
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/vehiclelab/DriveRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "engine/vehicle/WheelState.h"
#include "tests/support/LogRecorder.h"

namespace {

// Gives each test an engine without objects from an earlier one and with the vehicle types
// registered. Unlike VehicleTest it builds no vehicle, so each test creates what it needs.
class WheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    }
    void TearDown() override { Engine::Reset(); }
    static void Steps(int count) {
        // Fixed steps of 0.02 s, so 50 of them are one second of simulated time.
        for (int i = 0; i < count; ++i) Engine::Tick(0.02f);
    }
};

TEST_F(WheelTest, ATruckAtRestCarriesItsWeightAtTheStaticCompression) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    (void)rig.truck.input->SetExternalHandbrake(1.0f);
    // Five seconds for the springs to come to rest; the handbrake keeps the truck from rolling
    // meanwhile.
    Steps(250);
    const VehiclePhysics::Vehicle& truck = *rig.truck.vehicle;
    const std::vector<float> expected = truck.wheelSet()->StaticLoads();
    float sum = 0.0f;
    for (std::size_t i = 0; i < truck.wheelStates().size(); ++i) {
        const VehiclePhysics::WheelState& s = truck.wheelStates()[i];
        ASSERT_TRUE(s.grounded) << i;
        sum += s.verticalForce;
        EXPECT_NEAR(s.verticalForce, expected[i], 0.01f * expected[i]) << i;
        // At rest a spring carries its load, so the compression is load / spring rate. The
        // tolerance is 2 mm.
        EXPECT_NEAR(s.compression, expected[i] / rig.truck.wheels[i]->springRate(), 0.002f) << i;
    }
    // The wheels together must carry the whole truck: 18000 kg × 9.81 is 176580 N, allowed to
    // differ by one percent.
    EXPECT_NEAR(sum, 18000.0f * 9.81f, 0.01f * 18000.0f * 9.81f);
    EXPECT_LT(rig.truck.body->velocity().Magnitude(), 0.01f);
}

}  // namespace

namespace {

// Starts the engine and drives in automatic at the given throttle for `seconds`.
void DriveFor(VehicleLab::DriveRig& rig, float throttle, float steer, float seconds) {
    rig.truck.vehicle->StartEngine();
    rig.truck.vehicle->bus().Set(VehiclePhysics::Bus::InputChannel, VehiclePhysics::Bus::Input::AutomaticGear,
                                 VehiclePhysics::Bus::AutomaticGearValue::Drive);
    (void)rig.truck.input->SetExternalThrottle(throttle);
    (void)rig.truck.input->SetExternalSteer(steer);
    // Selector, throttle and steering are set once above and hold for the whole run, which
    // includes the time the engine needs to start. For 8 s the loop makes about 400 ticks.
    for (int i = 0; i < int(seconds / 0.02f); ++i) Engine::Tick(0.02f);
}

// Heading in degrees, 0 along +z and growing towards +x, which is the truck's right: a forward
// vector of (1, 0, 0) gives 90. The result wraps at 180, so a right turn beyond half a circle
// would come out negative.
float Heading(const VehicleLab::RigVehicle& v) {
    const Vector3 f = v.object->transform()->forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

TEST_F(WheelTest, SteeringRightTurnsTheTruckRightAndOnlyTheSteeredAxleSteers) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    DriveFor(rig, 0.5f, 0.5f, 8.0f);  // less than half a turn
    EXPECT_GT(Heading(rig.truck), 20.0f);
    EXPECT_GT(rig.truck.object->transform()->position().x, 1.0f);
    const auto& states = rig.truck.vehicle->wheelStates();
    // Half the steering input gives half of the wheel's own maximum angle. Wheels 0 and 1 are the
    // front pair, 2 and 3 the rear pair.
    EXPECT_NEAR(states[0].steerAngle, 0.5f * rig.truck.wheels[0]->maxSteerAngle(), 0.01f);
    EXPECT_NEAR(states[1].steerAngle, 0.5f * rig.truck.wheels[1]->maxSteerAngle(), 0.01f);
    EXPECT_EQ(states[2].steerAngle, 0.0f);
    EXPECT_EQ(states[3].steerAngle, 0.0f);
}

TEST_F(WheelTest, RaisingAWheelsLocalPositionLiftsItOffTheGround) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    Steps(100);
    ASSERT_TRUE(rig.truck.vehicle->wheelStates()[2].grounded);
    for (int i : {2, 3}) {
        // The wheels go up by 0.6 m, twice the rig's suspension travel of 0.3 m, so extending the
        // suspension cannot bring them back to the ground.
        Transform& t = *rig.truck.wheels[std::size_t(i)]->transform();
        t.SetLocalPosition(t.localPosition() + Vector3(0.0f, 0.6f, 0.0f));
    }
    // A single step, so the states are read before the body has time to sink onto its raised rear
    // wheels.
    Steps(1);
    EXPECT_FALSE(rig.truck.vehicle->wheelStates()[2].grounded);
    EXPECT_FALSE(rig.truck.vehicle->wheelStates()[3].grounded);
    EXPECT_EQ(rig.truck.vehicle->wheelStates()[2].verticalForce, 0.0f);
    EXPECT_TRUE(rig.truck.vehicle->wheelStates()[0].grounded);
}

TEST_F(WheelTest, AWheelOnABodyReportsItAndPushesItDown) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    // A free slab under the front left wheel.
    Ref<GameObject> plate = GameObject::Create("Plate");
    // The slab is 0.2 m high, so with its centre at 0.1 it starts with its underside at height 0.
    plate->transform()->SetPosition({-1.0f, 0.1f, 2.0f});
    auto plateBody = plate->AddComponent<Physics::Rigidbody>();
    (void)plateBody->SetMass(2000.0f);
    plate->AddComponent<Physics::BoxCollider>()->SetSize({1.0f, 0.2f, 1.0f});
    Steps(30);
    const VehiclePhysics::WheelState& s = rig.truck.vehicle->wheelStates()[0];
    ASSERT_TRUE(s.grounded);
    EXPECT_EQ(s.attachedBody, plateBody);
    EXPECT_EQ(s.collider->gameObject(), plate);
    // The centre may rise by at most 1 mm above its start. A wheel force applied to the slab in
    // the wrong direction would lift it.
    EXPECT_LT(plateBody->position().y, 0.101f) << "the slab is pressed on the ground, not lifted";
    EXPECT_GT(plateBody->position().y, 0.05f);
    // The front right wheel stands beside the slab, so it has no body to report.
    EXPECT_FALSE(rig.truck.vehicle->wheelStates()[1].attachedBody);
}

TEST_F(WheelTest, RefusedWheelValuesChangeNothingAndLogOnce) {
    Ref<GameObject> object = GameObject::Create("Wheel");
    auto wheel = object->AddComponent<VehiclePhysics::VehicleWheel>();
    const float nan = std::nanf("");
    // Takes all seven values at once, so a refused write that altered a different setting is
    // noticed too.
    const auto values = [](const VehiclePhysics::VehicleWheel& w) {
        return std::vector<float>{w.radius(),           w.mass(),
                                  w.springRate(),       w.damperRate(),
                                  w.suspensionAnchor(), w.suspensionDistance(),
                                  w.maxSteerAngle()};
    };
    struct Case {
        const char* what;
        bool (*write)(VehiclePhysics::VehicleWheel&, float);
        float value;
    };
    const Case cases[] = {
        {"radius NaN", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetRadius(v); }, nan},
        {"radius zero", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetRadius(v); }, 0.0f},
        {"negative spring", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetSpringRate(v); },
         -1.0f},
        {"infinite damper", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetDamperRate(v); },
         INFINITY},
        {"anchor above 1", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetSuspensionAnchor(v); },
         1.5f},
        {"negative travel",
         [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetSuspensionDistance(v); }, -0.1f},
        {"steer past 89", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetMaxSteerAngle(v); },
         120.0f},
        {"zero mass", [](VehiclePhysics::VehicleWheel& w, float v) { return w.SetMass(v); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> before = values(*wheel);
        // A new recorder for each row, so the count covers only that row's write.
        LogRecorder log;
        EXPECT_FALSE(c.write(*wheel, c.value));
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(values(*wheel), before);
    }
    LogRecorder log;
    // One NaN coordinate is enough to refuse the whole offset.
    EXPECT_FALSE(wheel->SetCenterOffset({nan, 0.0f, 0.0f}));
    EXPECT_FALSE(wheel->SetTyre({2.0f, 3.0f, 0.5f}));
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(WheelTest, WheelCollidersNeedABodyAndEveryWheel) {
    Ref<GameObject> bare = GameObject::Create("Bare");
    auto vehicle = bare->AddComponent<VehiclePhysics::Vehicle>();
    Ref<GameObject> w = GameObject::Create("W", bare->transform());
    auto wheel = w->AddComponent<VehiclePhysics::VehicleWheel>();
    LogRecorder log;
    // The same wheel fills all four places, because these checks concern the rigid body, the
    // number of wheels and empty references. The complete list is accepted below in just this
    // form.
    EXPECT_FALSE(vehicle->SetWheelColliders({wheel, wheel, wheel, wheel}).Ok()) << "no rigid body";
    // With the body in place, the next two refusals can only come from the wheel list.
    bare->AddComponent<Physics::Rigidbody>();
    EXPECT_FALSE(vehicle->SetWheelColliders({wheel, wheel, {}, wheel}).Ok()) << "a wheel is missing";
    EXPECT_FALSE(vehicle->SetWheelColliders({wheel, wheel}).Ok()) << "two axles need four wheels";
    // One error for each of the three refusals.
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_FALSE(vehicle->initialized());
    EXPECT_TRUE(vehicle->SetWheelColliders({wheel, wheel, wheel, wheel}).Ok());
    EXPECT_TRUE(vehicle->initialized());
    EXPECT_EQ(vehicle->wheelStates().size(), 4u);
}

// A two-axle vehicle whose wheels come from scene data; `body` adds the rigid body they need.
std::string WheeledTemplate(bool body, const char* lastWheel) {
    // The vehicle's wheel references come before the children they name, so they can only be
    // resolved once the whole tree has been read.
    std::string text = R"({"name": "Van", "components": [{"type": "Transform"},)";
    if (body) text += R"({"type": "Rigidbody", "fields": {"mass": 2000}},)";
    text += R"({"type": "VehiclePhysics.Vehicle", "fields": {
        "axles": [{"steeringMode": "Steered"}, {"driven": true}], "wheels": [
        {"$ref": "Van/FL", "$component": "VehiclePhysics.VehicleWheel"},
        {"$ref": "Van/FR", "$component": "VehiclePhysics.VehicleWheel"},
        {"$ref": "Van/RL", "$component": "VehiclePhysics.VehicleWheel"},
        {"$ref": ")" +
            std::string(lastWheel) + R"(", "$component": "VehiclePhysics.VehicleWheel"}]}}],
      "children": [)";
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        // Odd indices go to the right and the first two to the front: i = 0 gives FL at x -0.9, z
        // 1.5, and i = 3 gives RR at x 0.9, z -1.5.
        text += std::string(i ? "," : "") + R"({"name": ")" + names[i] +
                R"(", "components": [{"type": "Transform", "fields": {"localPosition": {"x": )" +
                (i % 2 ? "0.9" : "-0.9") + R"(, "y": 0, "z": )" + (i < 2 ? "1.5" : "-1.5") +
                R"(}}}, {"type": "VehiclePhysics.VehicleWheel"}]})";
    }
    return text + "]}";
}

// Scene data binds the wheels in the vehicle's creation step, in the order given, in every copy;
// what the code path refuses (no body, a missing wheel) leaves the vehicle without wheels.
TEST_F(WheelTest, SceneDataWheelsAreBoundAtCreationAndRefusedAsInCode) {
    // Row one is complete, row two lacks the rigid body, and row three names a wheel that is not
    // among the children. A single unresolved wheel is enough to leave the vehicle with none.
    struct Case {
        bool body;
        const char* lastWheel;
        bool bound;
    } cases[] = {{true, "Van/RR", true}, {false, "Van/RR", false}, {true, "Van/Nowhere", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body ? "body, " : "no body, ") + c.lastWheel);
        // SetUp runs once for the test, so its two calls are repeated here to give each row a
        // fresh engine.
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        LogRecorder log;
        const SceneDataResult loaded =
            SceneData::LoadTree(Json::parse(WheeledTemplate(c.body, c.lastWheel)), "van");
        ASSERT_FALSE(loaded.roots.empty());
        // The copy is made from the loaded tree, not from the text, so its wheel references have
        // to be carried over to its own children.
        const Ref<GameObject> copy = Instantiate(loaded.roots.front());
        for (const Ref<GameObject>& van : {loaded.roots.front(), copy}) {
            const auto vehicle = van->GetComponent<VehiclePhysics::Vehicle>();
            EXPECT_EQ(vehicle->initialized(), c.bound);
            // A vehicle without wheels has nothing more to check, and the lines below index into
            // the wheel list.
            if (!c.bound) continue;
            ASSERT_EQ(vehicle->wheelColliders().size(), 4u);
            // RR is the last wheel in the data, so finding it at index 3 shows that the order was
            // kept.
            EXPECT_EQ(vehicle->wheelColliders()[3]->gameObject()->name(), "RR");
            EXPECT_EQ(vehicle->wheelColliders()[0]->transform()->root(), van->transform())
                << "each copy drives its own wheels";
            EXPECT_EQ(vehicle->wheelStates().size(), 4u);
        }
        // A refusal has to leave a trace in the log. The number of errors is left open, since both
        // the original and the copy are created in this row.
        if (!c.bound) {
            EXPECT_FALSE(log.errors.empty());
        }
    }
}

}  // namespace

namespace {

TEST_F(WheelTest, TheTrailerBrakesAndSteersWithItsBaseVehicleOnly) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(true);
    using namespace VehiclePhysics::Bus;
    // Reads the trailer's input channel, where the copied values must arrive. On that scale 0.5 is
    // 5000 and -0.25 is -2500.
    const auto trailerInput = [&](int id) { return rig.trailer.vehicle->bus().Get(InputChannel, id); };
    (void)rig.truck.input->SetExternalBrake(0.5f);
    (void)rig.truck.input->SetExternalHandbrake(1.0f);
    (void)rig.truck.input->SetExternalSteer(-0.25f);
    // Several steps, so that the values can pass from the truck's input to its bus and on to the
    // trailer's.
    Steps(3);
    EXPECT_EQ(trailerInput(Input::Brake), 5000);
    EXPECT_EQ(trailerInput(Input::Handbrake), 10000);
    EXPECT_EQ(trailerInput(Input::Steer), -2500);
    EXPECT_EQ(trailerInput(Input::Throttle), 0) << "the throttle is the truck's own";
    // The trailer's wheels brake with that input: they hold it against a pull.
    EXPECT_LT(std::fabs(rig.trailer.vehicle->wheelStates()[0].angularVelocity), 1e-3f);

    auto clone = rig.trailer.object->GetComponent<VehiclePhysics::VehicleInputClone>();
    // The truck's brake is released while the trailer has no other vehicle to copy from. Its bus
    // must keep the last value, 5000, instead of falling to zero.
    clone->SetBaseVehicle(rig.trailer.vehicle);  // itself: copies nothing
    (void)rig.truck.input->SetExternalBrake(0.0f);
    Steps(3);
    EXPECT_EQ(trailerInput(Input::Brake), 5000);
    // An empty base vehicle behaves in the same way: the last input stays.
    clone->SetBaseVehicle({});
    Steps(3);
    EXPECT_EQ(trailerInput(Input::Brake), 5000);
    // Once the truck is the base again, the released brake reaches the trailer and the old 5000 is
    // replaced by 0.
    clone->SetBaseVehicle(rig.truck.vehicle);
    Steps(3);
    EXPECT_EQ(trailerInput(Input::Brake), 0);
}

}  // namespace

namespace {

TEST_F(WheelTest, APausedTruckStandsStillAndDrivesOnAtItsSpeed) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    DriveFor(rig, 0.6f, 0.0f, 10.0f);
    const float kph = rig.truck.vehicle->telemetry().speedInKph;
    // Makes sure the truck is really moving; pausing a standing truck would show nothing about its
    // speed.
    ASSERT_GT(kph, 15.0f);
    rig.truck.vehicle->SetPaused(true);
    const Vector3 at = rig.truck.object->transform()->position();
    // Two seconds, during which a body that was merely left alone would roll on or fall.
    Steps(100);
    EXPECT_LT((rig.truck.object->transform()->position() - at).Magnitude(), 1e-4f) << "held, not dropped";
    rig.truck.vehicle->SetPaused(false);
    Steps(1);
    // Read after a single step, so the speed has to be restored on release and cannot have been
    // built up again by the engine.
    EXPECT_NEAR(rig.truck.vehicle->telemetry().speedInKph, kph, 1.0f);
    // A kinematic body would not respond to the wheel forces, so it must be dynamic again.
    EXPECT_FALSE(rig.truck.body->isKinematic());
    Steps(50);
    // One second at more than 15 km/h covers over 4 m, so 2 m leaves a wide margin.
    EXPECT_GT(rig.truck.object->transform()->position().z, at.z + 2.0f);
    EXPECT_TRUE(rig.truck.vehicle->wheelStates()[0].grounded);
}

}  // namespace

namespace {

// The anchor says how much of the travel lies above the wheel's local position: raising it lets
// the body down by that share of the travel (a lowered lift axle), whatever the load.
TEST_F(WheelTest, TheSuspensionAnchorSetsTheRideHeight) {
    // Returns the height at which the truck comes to rest with one anchor on all wheels. Each call
    // resets the engine and builds a new rig, so the three measurements do not influence each
    // other.
    const auto restHeight = [this](float anchor) {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
        for (const auto& wheel : rig.truck.wheels) EXPECT_TRUE(wheel->SetSuspensionAnchor(anchor));
        (void)rig.truck.input->SetExternalHandbrake(1.0f);
        Steps(250);
        return rig.truck.object->transform()->position().y;
    };
    const float travel = 0.3f;  // the rig's suspension distance
    const float middle = restHeight(0.5f);
    // With 0.3 m of travel, going from anchor 0.5 to 1.0 lowers the body by 0.5 × 0.3 = 0.15 m,
    // and going to 0.25 raises it by 0.25 × 0.3 = 0.075 m.
    EXPECT_NEAR(restHeight(1.0f), middle - 0.5f * travel, 2e-3f);
    EXPECT_NEAR(restHeight(0.25f), middle + 0.25f * travel, 2e-3f);
}

}  // namespace

namespace {

// Feeds two components with data that mixes good and bad values. The good ones must be applied
// even though a neighbour is refused, and the bad ones must leave what a new component starts
// with.
TEST_F(WheelTest, ModDataWritesWheelAndJointValuesAndRefusesBadOnes) {
    Ref<GameObject> object = GameObject::Create("Wheel");
    auto wheel = object->AddComponent<VehiclePhysics::VehicleWheel>();
    auto joint = object->AddComponent<VehiclePhysics::VehicleJoint>();
    LogRecorder log;
    JsonReadContext context(InputOrigin::Mod);
    TypeRegistry::Global()
        .Find("VehiclePhysics.VehicleWheel")
        ->ReadMembers(wheel.Get(), Json::parse(R"({
        "springRate": 250000, "damperRate": -5, "suspensionAnchor": 0.8, "tyre": {"friction": 20}
    })"),
                      context);
    EXPECT_EQ(wheel->springRate(), 250000.0f);
    EXPECT_EQ(wheel->damperRate(), VehiclePhysics::VehicleWheel().damperRate());
    EXPECT_EQ(wheel->suspensionAnchor(), 0.8f);
    // The friction of 20 sits inside the nested tyre object, so refusal has to work one level down
    // as well.
    EXPECT_EQ(wheel->tyre().friction, VehiclePhysics::Tyre().friction);
    TypeRegistry::Global()
        .Find("VehiclePhysics.VehicleJoint")
        ->ReadMembers(joint.Get(), Json::parse(R"({
        "rollLocked": true, "pitchLimit": 400
    })"),
                      context);
    EXPECT_TRUE(joint->rollLocked());
    EXPECT_EQ(joint->pitchLimit(), 20.0f);
    // One error each for the damper rate, the tyre friction and the pitch limit.
    EXPECT_EQ(log.errors.size(), 3u);
}

}  // namespace

namespace {

TEST_F(WheelTest, UncouplingFreesTheTrailerAndCouplingHoldsItAgain) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(true);
    Steps(50);
    // An empty other anchor uncouples: the joint component stays, but its physics joint is
    // switched off.
    rig.joint->SetOtherAnchor({});
    EXPECT_FALSE(rig.joint->joint()->enabled()) << "no other anchor, no joint";
    EXPECT_EQ(rig.KingpinSeparation(), 0.0f) << "uncoupled: no separation to report";
    // The trailer stands a little off the fifth wheel when it couples again; the joint pulls the
    // kingpin home and holds it while the truck drives off.
    Transform& trailer = *rig.trailer.object->transform();
    // The shift of 0.03 and 0.05 m leaves the kingpin about 0.058 m away, which is why the
    // separation below must exceed 0.05.
    trailer.SetPosition(trailer.position() + Vector3(0.03f, 0.0f, -0.05f));
    // The position was written to the transform, so it is handed to the physics world before the
    // joint is enabled and begins to pull.
    Physics::SyncTransforms();
    rig.joint->SetOtherAnchor(rig.fifthWheel->transform());
    EXPECT_TRUE(rig.joint->joint()->enabled());
    EXPECT_GT(rig.KingpinSeparation(), 0.05f);
    // Ten seconds of driving test the joint under load: the gap has to shrink from about 58 mm to
    // less than 20 mm while the trailer is being towed.
    DriveFor(rig, 0.5f, 0.0f, 10.0f);
    EXPECT_LT(rig.KingpinSeparation(), 0.02f);
    EXPECT_GT(rig.trailer.body->velocity().z, 1.0f) << "pulled along";
}

}  // namespace
