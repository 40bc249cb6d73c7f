/*
 * Runs a truck through simulated frames and checks what its controller does to the vehicle's
 * brakes, gearbox, engine, clutch, cab and centre of mass. A test calls Build to make the truck
 * and Frames to run it. Some values are set at creation and others on the first frame, so the
 * moment at which a test reads or changes something matters. Input goes in through the pedals and
 * the vehicle bus; results are read from the controller and the vehicle. Loops that need a fresh
 * truck call Engine::Reset, open a scene named World and build again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/CabJoint.h"
#include "foundation/Colors.h"
#include "tests/truck/DrivingFixture.h"
#include "tests/truck/TruckFixture.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;
using VehicleType = VehicleController::VehicleType;
using TruckType = VehicleController::TruckType;
using GearTypes = VehicleController::GearTypes;

// The active scene is named Start instead of World, and it must be set before Build. The
// controller switches itself off once its frames begin, so the check comes after Frames, not
// straight after Build.
TEST_F(DrivingTest, TruckOutsideTheWorldDisablesItselfAtStart) {
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    Build();
    Frames(2);
    EXPECT_FALSE(controller->enabled());
}

// Separates two moments. Brakes and friction are already changed when Build returns, before a
// frame has run; gear ratios, maximum rpm and the centre-of-mass transform are taken over on the
// first frame.
TEST_F(DrivingTest, CreationStrengthensTheBrakesAndStartTakesTheDrivetrain) {
    // A default-constructed Brakes gives the untouched torque, so the factor of 1.5 is measured
    // against a value the controller cannot have changed.
    const float brakeBefore = VehiclePhysics::Brakes().maxBrakeTorque();
    Build();
    EXPECT_FLOAT_EQ(vehicle->brakes().maxBrakeTorque(), brakeBefore * 1.5f);
    EXPECT_FLOAT_EQ(controller->friction, 600.0f);
    Frames(1);
    EXPECT_EQ(controller->gearRatios, vehicle->gearbox().forwardGearRatios());
    EXPECT_FLOAT_EQ(controller->maxRpm, vehicle->engine().maxRpm());
    // Works out to 1.35: the first term is zero, and 8 - 6 = 2 is clamped to the upper bound of
    // 1.35.
    EXPECT_FLOAT_EQ(controller->maxBrakeZpos, 1.35f * 0.0f + std::clamp(8.0f - 6.0f, 0.3f, 1.35f));
    EXPECT_EQ(controller->com, comObject->transform());
}

// The 1.5 brake factor belongs to trucks. A car keeps the default torque and gets friction 400
// where a truck gets 600.
TEST_F(DrivingTest, ACarKeepsTheTemplateBrakes) {
    const float brakeBefore = VehiclePhysics::Brakes().maxBrakeTorque();
    Build({.type = VehicleType::CAR});
    EXPECT_FLOAT_EQ(vehicle->brakes().maxBrakeTorque(), brakeBefore);
    EXPECT_FLOAT_EQ(controller->friction, 400.0f);
}

// Released pedals hold the truck still at a near stop; any pedal releases the hold, and the hold
// reaches the bus within the same frame.
TEST_F(DrivingTest, ReleasedPedalsHoldTheTruck) {
    Build();
    Frames(2);
    // A throttle of 0.01 is enough to release the hold, so there is no dead zone of that size.
    // Pressing both pedals releases it as well.
    struct Case {
        float throttle, brake;
        float hold;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {0.01f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    // The cases share one truck and run in order: the first sets the hold, and the later ones must
    // clear it again, not merely leave it unset.
    for (const Case& c : cases) {
        pedals->throttleValue = c.throttle;
        pedals->brakeValue = c.brake;
        Frames(1);
        EXPECT_FLOAT_EQ(input->externalHandbrake(), c.hold) << c.throttle << " " << c.brake;
        // The bus carries the handbrake scaled by 10000, so a full hold of 1.0 is read back as
        // 10000.
        EXPECT_FLOAT_EQ(Bus(Bus::InputChannel, Bus::Input::Handbrake), c.hold * 10000.0f);
    }
}

// Asking for reverse while rolling must not put reverse on the bus at once. The controller presses
// the brake pedal itself, waits with gearChangeBrake set until the vehicle has nearly stopped,
// then lets go of the pedal and turns on the reverse sound.
TEST_F(DrivingTest, ReversingAtSpeedBrakesToAStopFirst) {
    for (VehicleType type : {VehicleType::TRUCK, VehicleType::CAR}) {
        SCOPED_TRACE(int(type));
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Build({.type = type});
        Ref<GameObject> sound = GameObject::Create("Sound", truck->transform());
        controller->vehicleAudio = sound->AddComponent<VehicleAudio>();
        Ref<AudioSource> beeper =
            GameObject::Create("Reverse", sound->transform())->AddComponent<AudioSource>();
        beeper->clip = AudioClip::Create("Beep", 1.0f);
        beeper->loop = true;
        // The source neither plays on awake nor starts enabled, so finding it enabled or playing
        // later can only come from the gear change.
        beeper->playOnAwake = false;
        beeper->SetEnabled(false);
        controller->vehicleAudio->extras.reverse = beeper;
        vehicle->StartEngine();
        // Gives the started engine 90 frames to run up before Drive is selected.
        Frames(90);
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
        pedals->throttleValue = 1.0f;
        // The frame limit keeps a vehicle that never reaches 10 km/h from hanging the test; the
        // assertion after the loop then reports it.
        for (int i = 0; i < 1200 && controller->speedInKph() < 10.0f; ++i) Frames(1);
        ASSERT_GE(controller->speedInKph(), 10.0f);
        // The throttle is released before the gear change, so the brake value seen next is the
        // controller's doing and not part of the test's input.
        pedals->throttleValue = 0.0f;
        controller->ChangeGear(true, false);
        Frames(1);
        EXPECT_FLOAT_EQ(pedals->brakeValue, 1.0f);
        // One frame after the request the brake is fully on, but the bus must not show Reverse
        // yet, because the vehicle is still rolling.
        EXPECT_NE(Bus(Bus::InputChannel, Bus::Input::AutomaticGear), float(Bus::AutomaticGearValue::Reverse));
        // gearChangeBrake marks the braking phase. The loop ends when the controller clears it,
        // which should happen at 3 km/h or less.
        for (int i = 0; i < 1200 && controller->gearChangeBrake; ++i) Frames(1);
        EXPECT_FALSE(controller->gearChangeBrake);
        EXPECT_LE(controller->speedInKph(), 3.0f);
        EXPECT_FLOAT_EQ(pedals->brakeValue, 0.0f);
        EXPECT_TRUE(beeper->enabled());
        // Both vehicle types have the source enabled, but it is heard only on a truck.
        EXPECT_EQ(beeper->isPlaying(), type == VehicleType::TRUCK);
    }
}

// Coupling a trailer changes friction, inertia and the traffic's mass multiplier by the engine's
// peak torque and the trailer's mass; an American truck ignores it.
TEST_F(DrivingTest, GearTypeFollowsTheTrailerMass) {
    // The European rows fit simple formulas. The multiplier is 1 + kg / 200000, kept between 1.1
    // and 2.0: 40000 gives 1.2, 15000 would give 1.075 and is raised to 1.1, 300000 would give 2.5
    // and is cut to 2.0. Friction and inertia rise in a straight line from 400 and 10 at a peak of
    // 1600 to 1400 and 30 at 4000, so 2500 gives 775 and 17.5. A peak of 1500 stays at the lower
    // ends.
    struct Case {
        TruckType type;
        float peak, kg;
        float multiplier, friction, inertia;
    } cases[] = {
        {TruckType::EUROPEAN, 2500.0f, 15000.0f, 1.1f, 775.0f, 17.5f},
        {TruckType::EUROPEAN, 2500.0f, 300000.0f, 2.0f, 775.0f, 17.5f},
        {TruckType::EUROPEAN, 1500.0f, 40000.0f, 1.2f, 400.0f, 10.0f},
        {TruckType::EUROPEAN, 4000.0f, 20000.0f, 1.1f, 1400.0f, 30.0f},
        {TruckType::AMERICAN, 2500.0f, 300000.0f, 1.0f, 600.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kg);
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Build({.truckType = c.type});
        // The first frame has to pass before the peak torque is changed and the trailer coupled,
        // because that is when the controller stores the gearbox's own ratios in gearRatios, which
        // uncoupling puts back.
        Frames(1);
        (void)vehicle->engine().SetPeakRpmTorque(c.peak);
        // These ratios and the start gear are set by hand so that the gearbox shows plainly which
        // set it was given.
        controller->trailergearRatios = {12.0f, 9.0f, 7.0f, 5.0f};
        controller->reverseTrailerGearRatios = {-12.0f};
        controller->trailerStartGear = 2;
        controller->ChangeGearType(GearTypes::ExtendedGear, c.kg);
        EXPECT_FLOAT_EQ(controller->trailerMassMultiplier, c.multiplier);
        EXPECT_FLOAT_EQ(controller->friction, c.friction);
        EXPECT_FLOAT_EQ(controller->targetInertia, c.inertia);
        // For the American truck only the controller's unchanged numbers are checked. The engine
        // and gearbox checks, and the way back to SimpleGear, apply to the European rows.
        if (c.type == TruckType::EUROPEAN) {
            EXPECT_FLOAT_EQ(vehicle->engine().frictionTorque(), c.friction);
            EXPECT_EQ(vehicle->gearbox().forwardGearRatios(), controller->trailergearRatios);
            EXPECT_EQ(vehicle->gearbox().autoInitialForwardGear(), 2);
            // The inertia blends over frames to the target.
            for (int i = 0; i < 600 && controller->changeInertia; ++i) Frames(1);
            // targetInertia is set at once, but the engine reaches it gradually, so this can be
            // compared only after changeInertia has gone false.
            EXPECT_FLOAT_EQ(vehicle->engine().inertia(), c.inertia);
            // Uncoupling gives back the truck's own ratios, friction 600 and a multiplier of 1,
            // whatever the trailer weighed.
            controller->ChangeGearType(GearTypes::SimpleGear, 0.0f);
            EXPECT_EQ(vehicle->gearbox().forwardGearRatios(), controller->gearRatios);
            EXPECT_FLOAT_EQ(controller->friction, 600.0f);
            EXPECT_FLOAT_EQ(controller->trailerMassMultiplier, 1.0f);
        }
    }
}

// Switches power mode on, on again with other ratios, and off. The idle torque is worked out from
// the peak torque, which is therefore fixed at 2000 first.
TEST_F(DrivingTest, PowerModeSetsTorqueAndShiftPoints) {
    Build();
    Frames(1);
    (void)vehicle->engine().SetPeakRpmTorque(2000.0f);
    controller->SetPowerMode(true);
    EXPECT_FLOAT_EQ(vehicle->gearbox().autoShiftUpRpm(), 1900.0f);
    EXPECT_FLOAT_EQ(vehicle->engine().idleRpmTorque(), 1600.0f);
    EXPECT_FLOAT_EQ(vehicle->clutch().lockRatioBias(), 0.99f);
    EXPECT_FLOAT_EQ(vehicle->tractionControl().customSlip(), 1.0f);
    // With exactly six ratios the idle torque is 1.6 x peak, at most 3000.
    (void)vehicle->gearbox().SetForwardGearRatios({7, 5, 3.5f, 2.4f, 1.5f, 1});
    // Power mode is already on here, so the call must work out the torque again from the new
    // number of ratios instead of returning early. 1.6 x 2000 is 3200, which the limit cuts to
    // 3000.
    controller->SetPowerMode(true);
    EXPECT_FLOAT_EQ(vehicle->engine().idleRpmTorque(), 3000.0f);
    controller->SetPowerMode(false);
    EXPECT_FLOAT_EQ(vehicle->gearbox().autoShiftUpRpm(), 1500.0f);
    // Off, the idle torque is 0.57 of the peak, 1140 here, even though the gearbox still has six
    // ratios.
    EXPECT_FLOAT_EQ(vehicle->engine().idleRpmTorque(), 2000.0f * 0.57f);
    EXPECT_FLOAT_EQ(vehicle->clutch().lockRatioBias(), 0.8f);
    EXPECT_FLOAT_EQ(vehicle->tractionControl().customSlip(), 1.5f);
}

TEST_F(DrivingTest, EuropeanHillModeTable) {
    // Hill mode starts one gear lower, but not below 1: start gear 3 gives 2, and 1 stays 1. With
    // a trailer the count begins at trailerStartGear, so 4 gives 3. The gear mode setting, the
    // 14-ratio gearbox and the 2016 Scania with a trailer each go two gears down: 3 to 1, 5 to 3
    // and 3 to 1. The shift point is 1700 rpm unless power mode already holds it at 1900.
    struct Case {
        bool trailer, power, gearMode;
        int startGear, trailerStartGear, ratios;
        std::string brand;
        int year;
        float shiftUp;
        int initialGear;
    } cases[] = {
        {false, false, false, 3, 0, 12, "Man", 2020, 1700.0f, 2},
        {false, true, false, 3, 0, 12, "Man", 2020, 1900.0f, 2},
        {false, false, false, 1, 0, 12, "Man", 2020, 1700.0f, 1},
        {false, false, true, 3, 0, 12, "Man", 2020, 1700.0f, 1},
        {true, false, false, 1, 4, 12, "Man", 2020, 1700.0f, 3},
        {true, false, false, 1, 3, 12, "Scania", 2016, 1700.0f, 1},
        {true, false, false, 1, 3, 12, "Scania", 2017, 1700.0f, 2},
        {false, false, false, 5, 0, 14, "Man", 2020, 1700.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brand + " " + std::to_string(c.startGear) + " " + std::to_string(c.trailer));
        Engine::Reset();
        // The gear mode differs between rows, so cached settings are dropped along with the engine
        // state.
        Prefs::ClearCacheForTests();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Prefs::SetGearMode(c.gearMode);
        Build();
        std::vector<float> ratios;
        // Builds a falling list such as 12, 11, ... 1. The rows vary how many ratios there are,
        // not their sizes.
        for (int i = c.ratios; i > 0; --i) ratios.push_back(float(i));
        (void)vehicle->gearbox().SetForwardGearRatios(ratios);
        (void)vehicle->gearbox().SetAutoInitialForwardGear(c.startGear);
        (void)vehicle->gearbox().SetAuto2ndGearMinSpeed(3.0f);
        // Comes after the gearbox edits, since the controller takes over the drivetrain on its
        // first frame and the end of the case expects these values back.
        Frames(1);
        controller->vehicleJSON.Brand = c.brand;
        controller->vehicleJSON.Year = c.year;
        controller->trailerStartGear = c.trailerStartGear;
        Ref<TrailerController> trailer;
        if (c.trailer)
            controller->trailerController = GameObject::Create("Trailer")->AddComponent<TrailerController>();
        // Power mode goes on before hill mode, so the row shows that hill mode does not lower 1900
        // to 1700.
        if (c.power) controller->SetPowerMode(true);
        controller->SetHillModeForEuropeanTrucks(true);
        EXPECT_TRUE(controller->hillMode);
        EXPECT_FLOAT_EQ(vehicle->gearbox().autoShiftUpRpm(), c.shiftUp);
        EXPECT_EQ(vehicle->gearbox().autoInitialForwardGear(), c.initialGear);
        const bool low = c.trailer && c.brand == "Scania" && c.year == 2016;
        // The minimum speed for second gear drops to 1 for the 2016 Scania with a trailer and to 2
        // for the other trucks with one; without a trailer it stays at 3.
        EXPECT_FLOAT_EQ(vehicle->gearbox().auto2ndGearMinSpeed(), low ? 1.0f : c.trailer ? 2.0f : 3.0f);
        controller->SetHillModeForEuropeanTrucks(false);
        EXPECT_FALSE(controller->hillMode);
        // Leaving hill mode returns to the start gear for the current coupling: the trailer's when
        // there is one, otherwise the truck's own.
        EXPECT_EQ(vehicle->gearbox().autoInitialForwardGear(), c.trailer ? c.trailerStartGear : c.startGear);
        EXPECT_FLOAT_EQ(vehicle->gearbox().autoShiftUpRpm(), c.power ? 1900.0f : 1500.0f);
        EXPECT_FLOAT_EQ(vehicle->gearbox().auto2ndGearMinSpeed(), 3.0f);
    }
}

// American trucks have their own hill switch, which picks torques and start gear by vehicle id. A
// -1 in the table means that the value read before the switch must remain.
TEST_F(DrivingTest, AmericanHillModeTableAndExit) {
    struct Case {
        std::string id;
        float onIdle, onPeak;
        int onGear;
        float offIdle, offPeak;
        int offGear;
    } cases[] = {{"mack_r_4x2", 800, 1600, 1, 400, 1200, 3},
                 {"mack_r_6x2", 900, 2000, 1, 500, 1500, 3},
                 {"other_truck", -1, -1, -1, -1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Build({.truckType = TruckType::AMERICAN, .vehicleID = c.id});
        Frames(1);
        // Read after the first frame and before any hill call, as the reference for the rows
        // marked -1.
        const float idle = vehicle->engine().idleRpmTorque(), peak = vehicle->engine().peakRpmTorque();
        const int initial = vehicle->gearbox().autoInitialForwardGear();
        controller->SetHillModeForEuropeanTrucks(true);  // not for this truck
        EXPECT_FALSE(controller->hillMode);
        controller->SetHillModeForAmericanTrucks(true);
        EXPECT_TRUE(controller->hillMode);
        EXPECT_FLOAT_EQ(vehicle->engine().idleRpmTorque(), c.onIdle < 0 ? idle : c.onIdle);
        EXPECT_FLOAT_EQ(vehicle->engine().peakRpmTorque(), c.onPeak < 0 ? peak : c.onPeak);
        EXPECT_EQ(vehicle->gearbox().autoInitialForwardGear(), c.onGear < 0 ? initial : c.onGear);
        // Clutch bias and slip change for an unlisted id too; only the torques and the start gear
        // depend on the table.
        EXPECT_FLOAT_EQ(vehicle->clutch().lockRatioBias(), 0.99f);
        EXPECT_FLOAT_EQ(vehicle->tractionControl().customSlip(), 1.0f);
        controller->SetHillModeForAmericanTrucks(false);
        EXPECT_FALSE(controller->hillMode);
        // For the two listed ids, leaving does not restore what was read before: it sets fixed
        // numbers, such as idle torque 400 and gear 3 for mack_r_4x2.
        EXPECT_FLOAT_EQ(vehicle->engine().idleRpmTorque(), c.offIdle < 0 ? idle : c.offIdle);
        EXPECT_EQ(vehicle->gearbox().autoInitialForwardGear(), c.offGear < 0 ? initial : c.offGear);
        EXPECT_FLOAT_EQ(vehicle->clutch().lockRpm(), 900.0f);
        EXPECT_FLOAT_EQ(vehicle->tractionControl().customSlip(), 1.5f);
    }
}

// The periodic check reads the truck's pitch and the slope under its wheels: both must exceed 3.
TEST_F(DrivingTest, HillModeFollowsPitchAndGrade) {
    // The third row has enough pitch, 4, but too little slope: tan(1.15 degrees) x 100 is about 2.
    // The last row is the mirror of the second, so the size counts and not the sign.
    struct Case {
        float groundPitch, truckPitch;
        bool hill;
    } cases[] = {{0.0f, 0.0f, false}, {6.0f, 6.0f, true}, {1.15f, 4.0f, false}, {-6.0f, -6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truckPitch);
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Build({.groundPitch = c.groundPitch});
        // A kinematic body is not moved by gravity or the suspension, so the truck keeps exactly
        // the pitch given here.
        body->SetIsKinematic(true);
        truck->transform()->SetRotation(Quaternion::Euler(-c.truckPitch, 0.0f, 0.0f));
        FramesToCheck();
        // The rotation uses the negated pitch, and roadGrade reports that same sign: a truckPitch
        // of 6 reads as -6.
        EXPECT_NEAR(controller->roadGrade, -c.truckPitch, 0.01f);
        EXPECT_EQ(controller->hillMode, c.hill);
        if (c.hill) {
            // The grade is a percentage, not an angle: 6 degrees gives about 10.5.
            EXPECT_NEAR(controller->grade, std::tan(c.groundPitch * Mathf::Deg2Rad) * 100.0f, 0.5f);
        }
    }
}

TEST_F(DrivingTest, StoppedOnAHillHoldsTheClutchUntilThrottle) {
    Build({.groundPitch = 6.0f});
    body->SetIsKinematic(true);
    FramesToCheck();
    ASSERT_TRUE(controller->hillMode);
    // The first check turns hill mode on. The clutch lock is looked for after a second one, when
    // the truck is already in hill mode and standing still.
    FramesToCheck();
    EXPECT_TRUE(controller->clutchHillLockRpmSet);
    EXPECT_FLOAT_EQ(vehicle->clutch().lockRpm(), 2500.0f);
    pedals->throttleValue = 0.5f;
    FramesToCheck();
    EXPECT_FALSE(controller->clutchHillLockRpmSet);
    // Throttle brings the lock speed back from 2500 to 900 rpm, while the truck is still on the
    // slope.
    EXPECT_FLOAT_EQ(vehicle->clutch().lockRpm(), 900.0f);
}

TEST_F(DrivingTest, CabSuspensionFollowsTheSetting) {
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    Build();
    Prefs::SetCabinDamper(0.9f);
    Prefs::SetTruckDamper(0.2f);
    // A cab joint on its own body.
    Ref<Transform> cab = truck->transform()->Find("Cabin");
    cab->gameObject()->AddComponent<Physics::Rigidbody>();
    auto joint = cab->gameObject()->AddComponent<VehiclePhysics::CabJoint>();
    // The joint's own values are read before the first frame, because the controller changes them
    // when it starts.
    const float spring = joint->linearSpring(), damper = joint->linearDamper();
    const float xDamper = joint->angularXDamper(), zDamper = joint->angularZDamper();
    Frames(1);
    EXPECT_EQ(controller->joint, joint);
    // The added amounts fit the cab setting's distance from 0.5: 0.9 - 0.5 = 0.4, which adds 40000
    // to the spring, 200 to the linear damper, and 2000 and 4000 to the two angular ones.
    EXPECT_NEAR(joint->linearSpring(), spring + 0.4f * 100000.0f, 0.5f);
    EXPECT_NEAR(joint->linearDamper(), damper + 0.4f * 500.0f, 0.01f);
    EXPECT_NEAR(joint->angularXDamper(), xDamper + 0.4f * 5000.0f, 0.1f);
    EXPECT_NEAR(joint->angularZDamper(), zDamper + 0.4f * 10000.0f, 0.1f);
    EXPECT_FLOAT_EQ(joint->inertiaMatching(), 0.17f);
    EXPECT_FLOAT_EQ(controller->truckDamper, 0.2f);
    // Applied again from the values at start, not accumulated.
    controller->SetCabinSuspension();
    EXPECT_NEAR(joint->linearSpring(), spring + 0.4f * 100000.0f, 0.5f);
}

TEST_F(DrivingTest, ShakingNeedsThePartsFound) {
    Build();
    vehicle->StartEngine();
    Frames(90);
    // Makes sure the engine is turning. With it stopped, a still cab would prove nothing about the
    // missing parts.
    ASSERT_GT(controller->rpm, 400.0f);
    const Ref<Transform> container = truck->transform()->Find("Cabin/Container");
    EXPECT_EQ(controller->shakeMag, 0.0f);
    EXPECT_EQ(container->localRotation(), Quaternion());
    controller->SetParts();  // not the current truck: still nothing
    EXPECT_FALSE(controller->cabin);
}

TEST_F(DrivingTest, CentreOfMassLeansForwardUnderBraking) {
    Build();
    Frames(2);
    // Taken after the first frames with the engine off, when only truckStability shifts the height
    // from its base of 1.0.
    const Vector3 start = comObject->transform()->localPosition();
    EXPECT_NEAR(start.y, 1.0f + controller->truckStability, 1e-5f);
    vehicle->StartEngine();
    Frames(90);
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
    pedals->throttleValue = 1.0f;
    for (int i = 0; i < 1200 && controller->speedInKph() < 20.0f; ++i) Frames(1);
    // comY grows once the truck drives but stays within 0.3. It is subtracted from the height, so
    // at its limit the centre sits 0.3 lower.
    const float comY = controller->comY;
    EXPECT_GT(comY, 0.0f);
    EXPECT_LE(comY, 0.3f);
    pedals->throttleValue = 0.0f;
    pedals->brakeValue = 1.0f;
    // The forward lean is given 20 frames of full braking to build up before it is read.
    Frames(20);
    EXPECT_GT(controller->comz, 0.0f);
    const Vector3 now = comObject->transform()->localPosition();
    // The offset is added to the base z of 0.3, not to the previous position, so it cannot pile up
    // from frame to frame.
    EXPECT_NEAR(now.z, 0.3f + controller->comz, 1e-5f);
    EXPECT_NEAR(now.y, 1.0f - controller->comY + controller->truckStability, 1e-5f);
}

TEST_F(DrivingTest, OwnCollidersAreSkippedByRaycastsAndRestored) {
    Build();
    Frames(1);
    controller->FindColliders();
    // The only collider is the chassis box, which lies between the ray's start and the ground.
    ASSERT_EQ(controller->m_colliders.size(), 1u);
    const Vector3 above{0.0f, 10.0f, 0.0f}, below{0.0f, -10.0f, 0.0f};
    const Vector3 hit = controller->RaycastOthers(above, below, Physics::DefaultRaycastLayers);
    EXPECT_NEAR(hit.y, 0.0f, 0.05f);  // the ground, not the chassis box
    // The chassis must be on layer 0 again after the cast, or other raycasts would go on treating
    // it differently.
    EXPECT_EQ(truck->transform()->Find("Chassis")->gameObject()->layer(), 0);
    // The result is the distance the sphere's centre travels: from 10 down to its radius of 0.2
    // above the ground, which is 9.8.
    EXPECT_NEAR(
        controller->SphereRaycastOthers(above, Vector3::down, 0.2f, 30.0f, Physics::DefaultRaycastLayers),
        9.8f, 0.1f);
    // A collider destroyed since it was found is skipped.
    Object::DestroyImmediate(truck->transform()->Find("Chassis")->gameObject());
    EXPECT_NEAR(controller->RaycastOthers(above, below, Physics::DefaultRaycastLayers).y, 0.0f, 0.05f);
    // A ray that hits nothing returns its end point. This one goes upwards from 10 to 11, away
    // from the ground.
    EXPECT_EQ(
        controller->RaycastOthers(above, above + Vector3{0.0f, 1.0f, 0.0f}, Physics::DefaultRaycastLayers),
        above + Vector3(0.0f, 1.0f, 0.0f));
}

TEST_F(DrivingTest, StoredBodyColourIsApplied) {
    Build();
    Ref<Material> paint = Material::Create(Shader::Find("Standard"), "Paint");
    // The material is assigned before the stored settings are loaded, because loading writes the
    // colour into it.
    controller->colorMaterial = paint;
    PlayerPrefs::SetString("test_truck VehicleColor", "FF0000");
    controller->LoadCustomizationPrefs();
    EXPECT_EQ(paint->GetColor("ChassisColor"), Colors::GetColorFromPool("FF0000"));
}

// The run core reads the catalogue id through its role, so the commands that key on it find the
// truck's records.
TEST_F(DrivingTest, TheTruckRoleTellsTheCatalogueId) {
    Build({.vehicleID = "rt_legend"});
    // The id is read through the base class reference, as code that knows only the role would read
    // it.
    const TruckRole& role = *controller;
    EXPECT_EQ(role.VehicleID(), "rt_legend");
}

// A truck built at the origin and placed far from it before its first step (a spawn on a road
// far out) stands on its wheels there: the wheels' first pushes turn it about where it now is.
TEST_F(DrivingTest, ATruckPlacedFarOutBeforeItsFirstStepStandsOnItsWheels) {
    for (const Vector3 far :
         {Vector3{0.0f, 0.0f, 35.0f}, Vector3{-60.0f, 0.0f, 0.0f}, Vector3{120.0f, 0.0f, 150.0f}}) {
        SCOPED_TRACE(::testing::Message() << far.x << ", " << far.z);
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        Build();
        // The truck is moved after Build but before a frame has run. Anything still measured from
        // the origin would push the wheels about the wrong point.
        truck->transform()->SetPosition(far + Vector3{0.0f, 0.05f, 0.0f});
        Frames(60);
        const Vector3 at = truck->transform()->position();
        EXPECT_LT((Vector3(at.x, 0.0f, at.z) - far).Magnitude(), 0.5f);
        EXPECT_LT(std::fabs(at.y), 0.3f) << "thrown up";
        // An upward component above 0.99 allows a tilt of about 8 degrees at most.
        EXPECT_GT(truck->transform()->up().y, 0.99f);
        for (const auto& wheel : vehicle->wheelStates()) EXPECT_TRUE(wheel.grounded);
    }
}

using DrivingTemplateTest = TruckTest;

// Creation multiplies each copy's brakes once: a second copy starts from the template's values.
TEST_F(DrivingTemplateTest, EveryCopyStrengthensTheTemplateBrakesOnce) {
    const Ref<LoadVehicle> first = Spawn(Scania);
    const Ref<LoadVehicle> second = Spawn(Scania);
    ASSERT_TRUE(first && second);
    // If creation wrote its factor back into the template, the second copy would end at 1.5 x 1.5
    // = 2.25 times the starting torque and differ from the first.
    EXPECT_FLOAT_EQ(VehicleOf(first).brakes().maxBrakeTorque(), VehicleOf(second).brakes().maxBrakeTorque());
    EXPECT_FLOAT_EQ(DrivingLayer(first).friction, 600.0f);
}

}  // namespace
}  // namespace Orvex
