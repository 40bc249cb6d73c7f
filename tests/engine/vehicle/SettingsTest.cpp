/*
 * Checks how the vehicle's settings are written, refused, copied and loaded, through the setters,
 * Instantiate and the type registry. The tests share the VehicleTest fixture, which builds a fresh
 * truck and gathers warnings and errors in `problems`: a refused write has to leave the old value
 * in place and add one entry there. Values are compared for exact equality, since a setting must
 * come back as the very float that was written. The closing test pins names and numbers of
 * enumerations and bus entries.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "engine/scene/ReflectionContext.h"
#include "tests/engine/vehicle/VehicleTestSupport.h"

using namespace VehiclePhysics;

TEST_F(VehicleTest, AbsurdSettingsAreRefusedOnceAndChangeNothing) {
    const float nan = std::nanf("");
    // `what` serves twice: as the trace label of the row and as the text that the logged problem
    // must contain. `read` returns a float for every setting, so list sizes and gear numbers are
    // cast to fit.
    struct Case {
        const char* what;
        std::function<bool(Vehicle&)> write;
        std::function<float(Vehicle&)> read;
    };
    // The rows with `[=]` copy the local `nan` into the stored function; the others need nothing
    // from the enclosing scope.
    const Case cases[] = {
        {"Engine.maxRpm", [=](Vehicle& v) { return v.engine().SetMaxRpm(nan); },
         [](Vehicle& v) { return v.engine().maxRpm(); }},
        {"Engine.inertia", [](Vehicle& v) { return v.engine().SetInertia(-1.0f); },
         [](Vehicle& v) { return v.engine().inertia(); }},
        {"Engine.frictionTorque", [](Vehicle& v) { return v.engine().SetFrictionTorque(1.0e12f); },
         [](Vehicle& v) { return v.engine().frictionTorque(); }},
        {"Clutch.lockRatioBias", [](Vehicle& v) { return v.clutch().SetLockRatioBias(1.5f); },
         [](Vehicle& v) { return v.clutch().lockRatioBias(); }},
        {"Gearbox.forwardGearRatios",
         [=](Vehicle& v) {
             // One good ratio followed by NaN: the list must be refused as a whole, not cut down
             // to its good part. The getter returns the size, so this row notices a change in the
             // number of gears, while the next row looks at the first ratio itself.
             return v.gearbox().SetForwardGearRatios({5.0f, nan});
         },
         [](Vehicle& v) { return float(v.gearbox().forwardGearRatios().size()); }},
        {"Gearbox.forwardGearRatios", [](Vehicle& v) { return v.gearbox().SetForwardGearRatios({-3.0f}); },
         [](Vehicle& v) { return v.gearbox().forwardGearRatios()[0]; }},
        {"Gearbox.reverseGearRatios",
         [](Vehicle& v) { return v.gearbox().SetReverseGearRatios(std::vector<float>(1000, 1.0f)); },
         [](Vehicle& v) { return float(v.gearbox().reverseGearRatios().size()); }},
        {"Gearbox.autoInitialForwardGear",
         [](Vehicle& v) { return v.gearbox().SetAutoInitialForwardGear(0); },
         [](Vehicle& v) { return float(v.gearbox().autoInitialForwardGear()); }},
        {"TractionControl.customSlip", [](Vehicle& v) { return v.tractionControl().SetCustomSlip(-1.0f); },
         [](Vehicle& v) { return v.tractionControl().customSlip(); }},
        {"Brakes.maxBrakeTorque", [=](Vehicle& v) { return v.brakes().SetMaxBrakeTorque(-nan); },
         [](Vehicle& v) { return v.brakes().maxBrakeTorque(); }},
        {"SpeedControl.cruiseSpeed", [](Vehicle& v) { return v.speedControl().SetCruiseSpeed(-3.0f); },
         [](Vehicle& v) { return v.speedControl().cruiseSpeed(); }},
        {"Chassis.inertiaBias", [](Vehicle& v) { return v.chassis().SetInertiaBias(0.0f); },
         [](Vehicle& v) { return v.chassis().inertiaBias(); }},
        {"Engine.ratedPower", [](Vehicle& v) { return v.engine().SetRatedPower(-1.0f); },
         [](Vehicle& v) { return v.engine().ratedPower(); }},
        {"Chassis.dragCoefficient", [=](Vehicle& v) { return v.chassis().SetDragCoefficient(nan); },
         [](Vehicle& v) { return v.chassis().dragCoefficient(); }},
        {"Brakes.buildUpTime", [](Vehicle& v) { return v.brakes().SetBuildUpTime(-0.1f); },
         [](Vehicle& v) { return v.brakes().buildUpTime(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture gathers problems for the whole test, so the list is emptied here to make the
        // count below belong to this row alone.
        problems.clear();
        const float before = c.read(*vehicle);
        EXPECT_FALSE(c.write(*vehicle));
        // Exact equality also catches a stored NaN, because NaN never compares equal, not even to
        // itself.
        EXPECT_EQ(c.read(*vehicle), before);
        // Fatal on purpose: the next line reads `problems[0]`, which must not happen with an empty
        // list. A refusal that logged twice would stop here as well.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.what), std::string::npos) << problems[0];
    }
}

TEST_F(VehicleTest, SettingsReadBackExactlyAsWritten) {
    // The values the truck's loader and driving layer write, reverse ratios with their sign.
    ASSERT_TRUE(vehicle->gearbox().SetForwardGearRatios({14.93f, 11.64f, 0.0f, 1.0f}));
    ASSERT_TRUE(vehicle->gearbox().SetReverseGearRatios({-13.91f, -10.84f}));
    ASSERT_TRUE(vehicle->engine().SetIdleRpmTorque(0.57f * 2100.0f));
    ASSERT_TRUE(vehicle->clutch().SetLockRpm(2500.0f));
    ASSERT_TRUE(vehicle->gearbox().SetAuto2ndGearMinSpeed(0.1f));
    // The zero ratio has to keep its place. If it were dropped, the 1.0 would move from index 3 to
    // index 2 and stand for another gear.
    EXPECT_EQ(vehicle->gearbox().forwardGearRatios(), (std::vector<float>{14.93f, 11.64f, 0.0f, 1.0f}));
    EXPECT_EQ(vehicle->gearbox().reverseGearRatios(), (std::vector<float>{-13.91f, -10.84f}));
    // Both sides come from the same float expression, about 1197, so exact equality is justified
    // here.
    EXPECT_EQ(vehicle->engine().idleRpmTorque(), 0.57f * 2100.0f);
    EXPECT_EQ(vehicle->clutch().lockRpm(), 2500.0f);
    EXPECT_EQ(vehicle->gearbox().auto2ndGearMinSpeed(), 0.1f);

    StartEngine();
    SelectDrive();
    input->SetExternalThrottle(1.0f);
    // 500 frames of 0.02 s are ten simulated seconds at full throttle, so the gearbox and clutch
    // work with these settings before they are read a second time.
    Frames(500);
    EXPECT_EQ(vehicle->gearbox().reverseGearRatios(), (std::vector<float>{-13.91f, -10.84f}))
        << "driving never rewrites a setting";
    EXPECT_EQ(vehicle->clutch().lockRpm(), 2500.0f);
}

// Writes settings on several parts of the vehicle, copies the whole object and reads them from the
// copy. Both kinds of setter occur: those that can refuse a value are asserted, while the type and
// cruise switches are simply called.
TEST_F(VehicleTest, CopiesOfATruckKeepEverySettingAsWritten) {
    ASSERT_TRUE(vehicle->gearbox().SetReverseGearRatios({-13.91f, -10.84f}));
    ASSERT_TRUE(vehicle->engine().SetMaxRpm(2100.5f));
    ASSERT_TRUE(vehicle->clutch().SetLockRatioBias(0.99f));
    ASSERT_TRUE(vehicle->tractionControl().SetCustomSlip(1.0f));
    vehicle->differential().SetType(DifferentialType::Locked);
    vehicle->speedControl().SetCruiseControl(true);

    const Ref<GameObject> copy = Instantiate(truck);
    ASSERT_TRUE(copy);
    const Ref<Vehicle> copied = copy->GetComponent<Vehicle>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->gearbox().reverseGearRatios(), (std::vector<float>{-13.91f, -10.84f}));
    EXPECT_EQ(copied->engine().maxRpm(), 2100.5f);
    EXPECT_EQ(copied->clutch().lockRatioBias(), 0.99f);
    EXPECT_EQ(copied->tractionControl().customSlip(), 1.0f);
    EXPECT_EQ(copied->differential().type(), DifferentialType::Locked);
    EXPECT_TRUE(copied->speedControl().cruiseControl());
    EXPECT_EQ(copied->axles().size(), 3u);
    // The axle layout is a setting and comes along, but the wheel set handed over with SetWheels
    // does not. The copy therefore has three axles and stays uninitialized until it is given
    // wheels.
    EXPECT_FALSE(copied->initialized()) << "a copy gets wheels of its own";
    // Copying must be silent: each warning or error logged during the test becomes a failure that
    // shows its own text.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(VehicleTest, ModDataWritesSettingsThroughTheRegistryAndRefusesBadValues) {
    const TypeInfo* type = TypeRegistry::Global().Find("VehiclePhysics.Vehicle");
    ASSERT_NE(type, nullptr);
    // Only the inertia of -4 is unacceptable. The values around it are good, which shows that a
    // refused member does not keep the others from being applied.
    const Json data = Json::parse(R"({
        "engine": {"maxRpm": 2300, "inertia": -4},
        "gearbox": {"forwardGearRatios": [9, 5, 2.5, 1], "type": "Manual"},
        "differential": {"type": "Locked"}
    })");
    JsonReadContext context(InputOrigin::Mod);
    type->ReadMembers(vehicle.Get(), data, context);
    EXPECT_EQ(vehicle->engine().maxRpm(), 2300.0f);
    // A newly constructed engine supplies the default to compare with, so no number has to be kept
    // in step here. The qualified name is needed because the runtime's global `Engine` would make
    // the bare name ambiguous.
    EXPECT_EQ(vehicle->engine().inertia(), VehiclePhysics::Engine().inertia())
        << "the refused member keeps its value";
    EXPECT_EQ(vehicle->gearbox().forwardGearRatios(), (std::vector<float>{9.0f, 5.0f, 2.5f, 1.0f}));
    EXPECT_EQ(vehicle->gearbox().type(), GearboxType::Manual);
    EXPECT_EQ(vehicle->allSettings().differential.type(), DifferentialType::Locked);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Engine.inertia"), std::string::npos);
}

TEST_F(VehicleTest, WheelsAndAxlesMustMatch) {
    // The body is made for two axles while the fixture's truck has three, so it cannot replace the
    // current wheels.
    EXPECT_FALSE(vehicle->SetWheels(std::make_shared<PointMassBody>(1000.0f, 2)).Ok());
    EXPECT_FALSE(vehicle->SetWheels(nullptr).Ok());
    EXPECT_FALSE(vehicle->SetAxles({Axle{}}).Ok()) << "the three-axle wheel set stays";
    EXPECT_EQ(vehicle->axles().size(), 3u);
    // One entry for each of the three refused calls above.
    EXPECT_EQ(problems.size(), 3u);
    // None of the refusals may take away the wheel set bound in SetUp, so the vehicle stays ready
    // to run.
    EXPECT_TRUE(vehicle->initialized());
}

TEST_F(VehicleTest, EnumerationsKeepTheirNamesAndNumbers) {
    using Members = std::vector<std::pair<std::string, std::int64_t>>;
    // The lists are compared as whole vectors, so a renamed, renumbered, added, removed or
    // reordered member makes the test fail.
    const std::pair<const char*, Members> expected[] = {
        {"VehiclePhysics.GearboxType", {{"Manual", 0}, {"Automatic", 1}}},
        {"VehiclePhysics.DifferentialType", {{"Open", 0}, {"Locked", 1}}},
        {"VehiclePhysics.SteeringMode", {{"Disabled", 0}, {"Steered", 1}}},
        {"VehiclePhysics.BrakeCircuit", {{"None", 0}, {"Service", 1}, {"ServiceAndHandbrake", 2}}},
        {"VehiclePhysics.ThrottleAndBrakeMode", {{"Separate", 0}, {"AutomaticForwardAndReverse", 1}}},
    };
    for (const auto& [name, members] : expected) {
        SCOPED_TRACE(name);
        const EnumInfo* info = TypeRegistry::Global().FindEnum(name);
        // Fatal, because the loop below dereferences `info`.
        ASSERT_NE(info, nullptr);
        Members actual;
        for (const auto& m : info->Members()) actual.emplace_back(m.name, m.value);
        EXPECT_EQ(actual, members);
    }
    // The bus numbers the game writes.
    EXPECT_EQ(Bus::InputChannel, 0);
    // Plain literals are used so that renumbering a constant shows up here instead of changing
    // both sides of the comparison together.
    EXPECT_EQ(Bus::Input::ManualGear, 5);
    EXPECT_EQ(Bus::Input::AutomaticGear, 6);
    EXPECT_EQ(Bus::Input::GearShift, 7);
    EXPECT_EQ(Bus::Input::Retarder, 8);
    EXPECT_EQ(Bus::AutomaticGearValue::Reverse, 2);
    EXPECT_EQ(Bus::AutomaticGearValue::Neutral, 3);
    EXPECT_EQ(Bus::AutomaticGearValue::Drive, 4);
    EXPECT_EQ(Bus::VehicleStateChannel, 1);
    EXPECT_EQ(Bus::VehicleState::AidedSteer, 22);
}
