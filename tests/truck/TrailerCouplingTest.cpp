/*
 * Follows a trailer through its life with the truck: start, approach, coupling, driving, detaching
 * and removal. A test usually builds the truck, then the trailer, sets engine and gear, and either
 * lets the first frame test the coupling window or calls Couple(). Frames() then advances time at
 * 60 frames a second, which drives the legs, the rear height and the half-second checks. Coupling
 * changes the controller, audio, joint and gearing of the truck, so tests with several rows must
 * undo it before the next trailer. Times, clamps and rates are worked out in the tests instead of
 * being copied from a run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/services/Localization.h"
#include "engine/vehicle/DataBus.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "game/TruckRole.h"
#include "tests/truck/TrailerFixture.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;

TEST_F(TrailerTest, StartSetsUpTheTrailer) {
    BuildTruck();
    BuildTrailer();
    EXPECT_FALSE(trailer->transform()->Find("BlobShadow")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(tc->orgbracePosY, BraceY);
    EXPECT_FLOAT_EQ(tc->orgTruckRearWheelPos, RearWheelY);
    EXPECT_EQ(tc->anchorTruck, fifthWheel);
    EXPECT_FLOAT_EQ(tc->length, ParkLength);
    // With a park length of 12 m this is -10 / 12, about -0.83.
    EXPECT_FLOAT_EQ(controller->maxBrakeZposTrailer, -10.0f / ParkLength);
    EXPECT_EQ(tc->lightsTrailerMaterial, lights);
    // The brakes are scaled once per instance, not again when it is started anew.
    const float brake = trailerVehicle->brakes().maxBrakeTorque();
    // Switching the object off and on starts the trailer anew. The torque must stay at 20000 x 1.5
    // = 30000; a second scaling would give 45000.
    trailer->SetActive(false);
    trailer->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(trailerVehicle->brakes().maxBrakeTorque(), brake);
    EXPECT_FLOAT_EQ(brake, 20000.0f * 1.5f);
}

TEST_F(TrailerTest, ADisplayTrailerSetsNothingUp) {
    BuildTruck();
    // The offset, engine and gear would all allow a coupling, so the flag alone has to prevent it.
    // The unscaled 20000 shows that the start was skipped as well.
    BuildTrailer({0.0f, 0.0f, 0.0f}, {.configure = [](TrailerController& t) { t.isForSS = true; }});
    EngineAndGear(true, 0);
    Frames(3);
    EXPECT_FALSE(tc->isAttached);
    EXPECT_TRUE(trailer->transform()->Find("BlobShadow")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(trailerVehicle->brakes().maxBrakeTorque(), 20000.0f);
}

TEST_F(TrailerTest, CouplingWindowAgainstEngineAndGear) {
    struct Case {
        bool engine;
        int gear;
        Vector3 offset;
        bool couples;
        const char* why;
    };
    // The last three rows keep the engine running in reverse and move the trailer along one axis
    // each, so a refusal there can come only from that distance.
    const Case cases[] = {
        {false, 0, {0.0f, 0.0f, 0.0f}, false, "a stopped engine never couples"},
        {true, 1, {0.0f, 0.0f, 0.0f}, false, "first gear never couples"},
        {true, 0, {0.0f, 0.0f, 0.0f}, true, "neutral with the engine running couples"},
        {true, -1, {0.1f, 0.05f, 0.04f}, true, "reverse couples inside the test"},
        {true, -1, {0.2f, 0.0f, 0.0f}, false, "inside the window but more than 0.15 aside"},
        {true, -1, {0.0f, 0.0f, 0.2f}, false, "inside the window but more than 0.05 ahead"},
        {true, -1, {0.0f, 0.2f, 0.0f}, false, "too high for the window"},
    };
    BuildTruck();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EngineAndGear(c.engine, c.gear);
        BuildTrailer(c.offset);  // its first frame is the test
        EXPECT_EQ(tc->isAttached, c.couples);
        if (c.couples) {
            // A coupling links both sides: the truck's controller and audio learn of the trailer,
            // the gearing changes, the joint takes the fifth wheel as its other anchor, and the
            // trailer gets an input clone.
            EXPECT_EQ(controller->trailerController, tc);
            EXPECT_EQ(truckAudio->trailerAudio, tc->trailerAudio);
            EXPECT_TRUE(truckAudio->hasTrailer);
            EXPECT_EQ(controller->gearType, VehicleController::GearTypes::ExtendedGear);
            EXPECT_TRUE(joint->enabled());
            EXPECT_EQ(joint->otherAnchor(), fifthWheel);
            EXPECT_TRUE(trailer->GetComponent<VehiclePhysics::VehicleInputClone>());
            EXPECT_TRUE(tc->raiseLegs);
            // Placed on the pin, 0.02 off the world x, at its own height.
            EXPECT_NEAR(tc->anchorTrailer->position().x, fifthWheel->position().x - 0.02f, 1e-4f);
            EXPECT_NEAR(tc->anchorTrailer->position().z, fifthWheel->position().z, 1e-4f);
            // Uncoupled before it is destroyed, so the truck enters the next row without links to
            // this trailer.
            tc->Disconnect();
        }
        Object::DestroyImmediate(trailer);
    }
}

TEST_F(TrailerTest, CouplingWithTheEngineOffLaterPlaysTheAirAndHandsOverInRain) {
    BuildTruck();
    BuildTrailer();
    controller->isRaining = true;
    EngineAndGear(false, 0);
    Couple();
    // With the engine stopped the air sound is put off instead of played. The rain particles must
    // be handed over exactly once.
    EXPECT_TRUE(tc->playAirLater);
    EXPECT_EQ(sky->rainParticleCalls, 1);
}

TEST_F(TrailerTest, RearHeightDriftsTowardTheKingpinAndStaysInItsClamp) {
    BuildTruck();
    struct Case {
        Vector3 offset;
        int frames;
        float expected;
        const char* why;
    };
    // The trailer's first frame is a step too: 11 steps.
    const float step = 0.0002f * std::sqrt(0.25f + 3.96f * 3.96f);
    // In the last row 2000 frames are far more than the way to the limit needs, so the height must
    // rest on -0.35 exactly there.
    const Case cases[] = {
        {{0.0f, 0.5f, 3.96f}, 10, RearWheelY + 11 * step, "a kingpin below the fifth wheel lifts the rear"},
        {{0.0f, -0.5f, 3.96f}, 10, RearWheelY - 11 * step, "a kingpin above lowers it"},
        {{0.0f, 0.005f, 3.0f}, 10, RearWheelY, "within 1 cm it stays"},
        {{0.0f, 0.5f, 5.9f}, 2000, -0.35f, "it never leaves the clamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A stopped engine in first gear cannot couple, which leaves the approach as the only
        // thing that moves the rear wheels.
        EngineAndGear(false, 1);
        BuildTrailer(c.offset);
        Frames(c.frames);
        EXPECT_NEAR(tc->truckRearWheelPos, c.expected, 1e-4f);
        EXPECT_NEAR(wheels[2]->transform()->localPosition().y, c.expected, 1e-4f);
        Object::DestroyImmediate(trailer);
        // The wheels belong to the truck and keep their height after the trailer is gone. Without
        // this reset the next row would start from the last one's result.
        for (int i : {2, 3}) {
            Vector3 p = wheels[size_t(i)]->transform()->localPosition();
            p.y = RearWheelY;
            wheels[size_t(i)]->transform()->SetLocalPosition(p);
        }
    }
    // Between 6 and 10 m the rear goes back to its own height.
    BuildTrailer({0.0f, 0.5f, 4.0f});
    Frames(300);
    const float raised = tc->truckRearWheelPos;
    // Makes sure there is a real lift to take back; otherwise the comparison below would say
    // nothing.
    ASSERT_GT(raised, RearWheelY + 0.05f);
    PlaceTrailer({0.0f, 0.5f, 8.0f});
    Frames(120);
    // Two seconds at 8 m must undo at least four fifths of the lift.
    EXPECT_LT(std::fabs(tc->truckRearWheelPos - RearWheelY), 0.2f * std::fabs(raised - RearWheelY));
}

TEST_F(TrailerTest, AnAmericanTruckKeepsItsRearHeight) {
    BuildTruck({.truckType = VehicleController::TruckType::AMERICAN});
    BuildTrailer({0.0f, 0.5f, 3.0f});
    Frames(30);
    // The trailer still works out a new height for this truck type, but it must not reach the
    // wheels.
    EXPECT_GT(tc->truckRearWheelPos, RearWheelY);
    EXPECT_FLOAT_EQ(wheels[2]->transform()->localPosition().y, RearWheelY);
}

TEST_F(TrailerTest, LegsRiseAfterCouplingThenTheDetachLowersThemWithTheBarColours) {
    BuildTruck();
    BuildTrailer();
    Ref<GameObject> barObject = GameObject::Create("Bar");
    Ref<RectTransform> barRect = barObject->AddComponent<RectTransform>();
    Ref<Image> fill = barObject->AddComponent<Image>();
    // The bar is handed over before coupling so the later detach has something to draw on.
    tc->parkPercentage = barRect;
    tc->fill = fill;
    tc->barWith = 200.0f;
    EngineAndGear(true, 0);
    Couple();
    const Ref<Physics::BoxCollider> braceBox = tc->brace->GetComponent<Physics::BoxCollider>();
    int frames = 0;
    // The frame limit ends the loop if the legs never arrive. Inside it the height may approach
    // the upper stop, 0.3 above the start, but not pass it.
    while (tc->raiseLegs && frames < 2000) {
        Frames(1);
        ++frames;
        ASSERT_LE(tc->bracePosY, BraceY + 0.3f + 1e-6f);
    }
    EXPECT_FALSE(tc->raiseLegs);
    // The last step lands exactly on the stop, so the remaining 0.002 is not left over. Only then
    // is the brace collider off and the detach button usable.
    EXPECT_FLOAT_EQ(tc->bracePosY, BraceY + 0.3f);
    EXPECT_FLOAT_EQ(tc->brace->localPosition().y, BraceY + 0.3f);
    EXPECT_FALSE(braceBox->enabled());
    EXPECT_TRUE(detachButton->interactable());
    // At factor min(dt, 1) per frame, 0.3 m closes to 0.002 in ln(150) / (1/60) frames.
    EXPECT_NEAR(frames, int(std::log(0.3f / 0.002f) * 60.0f), 3);

    tc->UserDisconnect();
    // The legs need their collider again before they come down, so it is on as soon as the detach
    // begins.
    EXPECT_TRUE(braceBox->enabled());
    bool sawRed = false, sawGreen = false;
    while (tc->userDisconnect && !tc->raiseLegs && frames < 5000) {
        Frames(1);
        ++frames;
        // The frame that finishes the detach also resets the bar, so the formulas below no longer
        // hold for it.
        if (tc->raiseLegs) break;
        const float p = tc->disconnectPerc;
        // The share runs from about 0 with the legs up (1 - 3.33 x 0.3 = 0.001) to 1 with them
        // down.
        EXPECT_NEAR(p, 1.0f - 3.33f * (tc->bracePosY - BraceY), 1e-5f);
        // Two blends meet at yellow: a share of 0.25 is halfway from red to yellow, and 0.75
        // halfway from yellow to green.
        const Color expected = p < 0.5f ? Color::Lerp(tc->red, tc->yellow, 2.0f * p)
                                        : Color::Lerp(tc->yellow, tc->green, 2.0f * (p - 0.5f));
        EXPECT_NEAR(fill->color.r, expected.r, 1e-5f);
        EXPECT_NEAR(fill->color.g, expected.g, 1e-5f);
        // The bar's right edge moves with the share: at 0.5 it is 100 in from the right, and near
        // the end it stops at 7.
        EXPECT_NEAR(barRect->offsetMax().x, -std::clamp(200.0f * (1.0f - p), 7.0f, 200.0f), 1e-3f);
        sawRed |= p < 0.5f;
        sawGreen |= p > 0.5f;
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawGreen);
    // With the legs down the trailer is free, and raiseLegs is set again to mark the finished
    // detach.
    EXPECT_TRUE(tc->raiseLegs);
    EXPECT_FALSE(tc->isAttached);
    EXPECT_FLOAT_EQ(tc->bracePosY, BraceY);
    EXPECT_EQ(barRect->offsetMax(), Vector2(-5.0f, -5.0f));
}

TEST_F(TrailerTest, AfterADetachItRecouplesOnlyOnceTheAnchorsWereMoreThanRootThreeApart) {
    BuildTruck();
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    // Cuts the rise short, so the detach need not wait for the legs to reach the top.
    tc->raiseLegs = false;
    tc->UserDisconnect();
    Frames(600);
    ASSERT_FALSE(tc->isAttached);
    ASSERT_TRUE(tc->userDisconnect);
    // Still on the pin: the coupling branch stays off.
    PlaceTrailer({0.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_FALSE(tc->isAttached);
    PlaceTrailer({0.0f, 0.0f, 1.7f});  // 1.7^2 = 2.89, not beyond 3
    Frames(2);
    EXPECT_TRUE(tc->userDisconnect);
    PlaceTrailer({0.0f, 0.0f, 1.75f});  // 3.06
    Frames(1);
    EXPECT_FALSE(tc->userDisconnect);
    // With the flag cleared, the ordinary window test couples again within one frame.
    PlaceTrailer({0.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(tc->isAttached);
}

TEST_F(TrailerTest, RollLocksAboveEightyAndUnlocksBelowTestedEveryHalfSecond) {
    struct Case {
        bool lockedBefore;
        float kph;
        bool lockedAfter;
    };
    // The lock has a memory at exactly 80: it stays open if it was open and stays shut if it was
    // shut. It changes only strictly above or strictly below, which stops it from flickering at
    // the limit.
    const Case cases[] = {
        {false, 79.9f, false}, {false, 80.0f, false}, {false, 80.1f, true},
        {true, 79.9f, false},  {true, 80.0f, true},   {true, 80.1f, true},
    };
    BuildTruck();
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kph << " km/h, locked before " << c.lockedBefore);
        // Speeds of 100 and 0 lie well to either side, so they bring the lock into the row's
        // starting state. The 31 frames are 0.517 s and include one of the half-second tests.
        controller->speedInKphValue = c.lockedBefore ? 100.0f : 0.0f;
        Frames(31);
        ASSERT_EQ(tc->lockedZ, c.lockedBefore);
        controller->speedInKphValue = c.kph;
        Frames(31);
        EXPECT_EQ(tc->lockedZ, c.lockedAfter);
        EXPECT_EQ(joint->rollLocked(), c.lockedAfter);
    }
}

TEST_F(TrailerTest, SteerWrapsTheYawAndFollowsAtItsRates) {
    struct Case {
        float trailerYaw, truckYaw, kph;
        float rate;  // per second
        const char* why;
    };
    // The three rates fit the speed held between 3 and 10 and multiplied by 0.9: 2 km/h counts as
    // 3 and gives 2.7, 5 gives 4.5, and 20 counts as 10 and gives 9.
    const Case cases[] = {
        {350.0f, 10.0f, 2.0f, 2.7f, "wraps across north, slow"},
        {10.0f, 350.0f, 20.0f, 9.0f, "the other way, fast (rate capped at 10 x 0.9)"},
        {100.0f, 0.0f, 5.0f, 4.5f, "a speed between"},
    };
    BuildTruck();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BuildTrailer();
        EngineAndGear(true, 0);
        Couple();
        // The yaws are set after the coupling, and no frame runs before UpdateSteer, so nothing
        // can turn the vehicles in between.
        trailer->transform()->SetRotation(Quaternion::Euler(0, c.trailerYaw, 0));
        truck->transform()->SetRotation(Quaternion::Euler(0, c.truckYaw, 0));
        controller->brake = 0.33333f;
        controller->handBrake = 1.0f;
        tc->speed = c.kph;
        // Starting from 0 makes the result a single step of the follow movement.
        tc->angle = 0.0f;
        tc->UpdateSteer();
        // First row: 350 - 10 = 340 becomes -20, so the angle is -20 / 90 x 1.12 x 2.7 / 60 =
        // -0.0112 and the bus carries -112.
        float yaw = std::fmod(c.trailerYaw - c.truckYaw + 360.0f, 360.0f);
        if (yaw > 180.0f) yaw -= 360.0f;
        const float expected = yaw / 90.0f * 1.12f * (Time::deltaTime() * c.rate);
        EXPECT_NEAR(tc->angle, expected, 1e-4f);
        EXPECT_NEAR(trailerVehicle->bus().Get(Bus::InputChannel, Bus::Input::Steer), int(expected * 10000.0f),
                    1);
        // The bus holds whole numbers at 10000 to one, so 0.33333 arrives as 3333 with the rest
        // cut off.
        EXPECT_EQ(trailerVehicle->bus().Get(Bus::InputChannel, Bus::Input::Brake), 3333);
        EXPECT_EQ(trailerVehicle->bus().Get(Bus::InputChannel, Bus::Input::Handbrake), 10000);
        tc->Disconnect();
        Object::DestroyImmediate(trailer);
        // The truck is shared by the rows, so its heading is put back by hand.
        truck->transform()->SetRotation(Quaternion::identity);
    }
}

TEST_F(TrailerTest, SteerHoldsAtWalkingPaceButStillBrakes) {
    BuildTruck();
    BuildTrailer();
    trailer->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    controller->brake = 0.5f;
    // Just under 1 km/h the steering must ignore the 30 degrees of yaw, while the brake value
    // still goes out on the bus.
    tc->speed = 0.9f;
    tc->UpdateSteer();
    EXPECT_FLOAT_EQ(tc->angle, 0.0f);
    EXPECT_EQ(trailerVehicle->bus().Get(Bus::InputChannel, Bus::Input::Brake), 5000);
}

TEST_F(TrailerTest, SpringRatesFollowTheLoad) {
    // The template's wheels hold unit rates the load multiplies: two axles give w x 9 / 4.
    constexpr float Unit = 4.0f, Owned = 3.0f, SecondUnit = 2.0f;
    struct Case {
        float damper;
        bool isDouble, owned;
        float firstBase;  // of the first wheel pair
        float d;
        const char* why;
    };
    // The expected damper factors fit 0.6 + 0.4 x the setting, with the setting held between 0 and
    // 1: 0.5 gives 0.8, 2 counts as 1 and gives 1.0, and -1 counts as 0 and gives 0.6.
    const Case cases[] = {
        {0.5f, false, false, Unit, 0.8f, "on the current rate"},
        {2.0f, false, true, Owned, 1.0f, "an owned trailer's base, damper setting capped at 1"},
        {-1.0f, true, false, Unit, 0.6f, "a double halves the load; a negative setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Prefs::SetTruckDamper(c.damper);
        BuildTruck();
        BuildTrailer({0.0f, 0.0f, 5.0f}, {.configure = [&](TrailerController& t) {
                         t.isDouble = c.isDouble;
                         t.ownedTrailer = c.owned;
                         // One entry covers just the first wheel pair, which lets the second pair
                         // show what happens without an entry.
                         t.orgSpringRates = {Owned};
                     }});
        // Set after the build, so the rates the trailer starts with do not enter the expected
        // values.
        for (const auto& wheel : trailerWheels) (void)wheel->SetSpringRate(Unit);
        std::vector<Ref<VehiclePhysics::VehicleWheel>> more;
        if (c.isDouble) {
            Ref<GameObject> second = GameObject::Create("Second");
            // Kinematic, so the second vehicle stays where it is put and does not fall.
            second->AddComponent<Physics::Rigidbody>()->SetIsKinematic(true);
            for (float z : {0.0f, -1.5f})
                for (float x : {-1.0f, 1.0f}) {
                    Ref<GameObject> w = GameObject::Create("Wheel", second->transform());
                    w->transform()->SetLocalPosition({x, 0.5f, z});
                    more.push_back(w->AddComponent<VehiclePhysics::VehicleWheel>());
                    (void)more.back()->SetSpringRate(SecondUnit);
                }
            auto v = second->AddComponent<VehiclePhysics::Vehicle>();
            ASSERT_TRUE(v->SetWheelColliders(more).Ok());
            tc->connectedTrailers = {v};
        }
        const float w = c.isDouble ? 10000.0f : 20000.0f;
        tc->SetSpringRate(20000.0f);
        // First row: 20000 x 9 / 4 x 4 = 180000. The double gets half the load, so 10000 x 9 / 4 x
        // 4 = 90000, and its second trailer with rate 2 gets 45000.
        const float first = w * 9.0f / 4.0f * c.firstBase;
        EXPECT_FLOAT_EQ(trailerWheels[0]->springRate(), first);
        EXPECT_FLOAT_EQ(trailerWheels[1]->springRate(), first);
        EXPECT_FLOAT_EQ(trailerWheels[0]->damperRate(), first / 23.0f * c.d);
        // The second pair has no owned entry: it bases on its current rate.
        EXPECT_FLOAT_EQ(trailerWheels[2]->springRate(), w * 9.0f / 4.0f * Unit);
        for (const auto& wheel : more) EXPECT_FLOAT_EQ(wheel->springRate(), w * 9.0f / 4.0f * SecondUnit);
        // Each row needs a fresh world, so the fixture is taken down and set up by hand. The
        // framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(TrailerTest, ASecondSpringCallCompoundsOnTheFirst) {
    BuildTruck();
    BuildTrailer();
    // 4/9 x 2 x 9/4 leaves exactly 2. A trailer that is not owned bases on its current rate, so
    // the second call doubles what the first one set.
    tc->SetSpringRate(4.0f / 9.0f * 2.0f);  // factor 2
    tc->SetSpringRate(4.0f / 9.0f * 2.0f);
    EXPECT_FLOAT_EQ(trailerWheels[0]->springRate(), 400000.0f) << "100000 x 2 x 2";
}

TEST_F(TrailerTest, DestroyTrailerUnlinksAndClearsTheUi) {
    BuildTruck();
    info->isTaglift = true;
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    EXPECT_FALSE(liftButton->interactable());
    // Puts the truck's rear wheels off their own height, so the check after the removal can see
    // them brought back.
    tc->truckRearWheelPos = -0.4f;
    tc->SetRearWheelPosY(-0.4f);
    lights->SetFloat("BrakeIntensity", 2.0f);
    tc->DestroyTrailer();
    EXPECT_FALSE(truckAudio->hasTrailer);
    EXPECT_FALSE(truckAudio->trailerAudio);
    EXPECT_FALSE(controller->trailerController);
    EXPECT_EQ(controller->gearType, VehicleController::GearTypes::SimpleGear);
    EXPECT_FLOAT_EQ(lights->GetFloat("BrakeIntensity"), 0.0f);
    EXPECT_TRUE(detachButton->interactable());
    EXPECT_TRUE(liftButton->interactable());
    EXPECT_FLOAT_EQ(wheels[2]->transform()->localPosition().y, RearWheelY);
    EXPECT_FALSE(GameObject::Find("UI")->transform()->Find("Other/TrailerPlate")->gameObject()->activeSelf());
    EXPECT_FALSE(
        GameObject::Find("Misc")->transform()->Find("UIRender/PlateRender")->gameObject()->activeSelf());
    EXPECT_EQ(towText->text(), Localization::Get("TowToClosestCity"));
    // Destroyed objects go at the end of a frame. The UI checks above still need their objects,
    // while those below must find them gone.
    Frames(1);
    EXPECT_FALSE(trailer);
    EXPECT_FALSE(GameObject::Find("UI")->transform()->Find("Other/DetachTrailer"));
    EXPECT_FALSE(GameObject::Find("UI")->transform()->Find("Job"));
}

// The faults of the first coupling code, each pinned.

TEST_F(TrailerTest, DisconnectAlsoUnlinksTheTruckAndItsGearing) {
    BuildTruck();
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    // These two confirm that coupling changed the gearing and the mass, so the values after
    // Disconnect() prove a way back and not an untouched default.
    ASSERT_EQ(controller->gearType, VehicleController::GearTypes::ExtendedGear);
    ASSERT_NE(controller->trailerMassMultiplier, 1.0f);
    tc->Disconnect();
    EXPECT_FALSE(tc->isAttached);
    EXPECT_FALSE(joint->enabled());
    EXPECT_FALSE(joint->otherAnchor());
    EXPECT_FALSE(controller->trailerController);
    EXPECT_FALSE(truckAudio->trailerAudio);
    EXPECT_FALSE(truckAudio->hasTrailer);
    EXPECT_EQ(controller->gearType, VehicleController::GearTypes::SimpleGear);
    EXPECT_EQ(vehicle->gearbox().forwardGearRatios(), controller->gearRatios);
    EXPECT_FLOAT_EQ(controller->trailerMassMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(vehicle->engine().frictionTorque(), 600.0f);
}

// The run's end trigger uncouples through the truck's role; a truck without a trailer ignores it.
TEST_F(TrailerTest, TheTrucksRoleUncouplesTheTrailer) {
    BuildTruck();
    TruckRole& role = *controller;
    // Called before any trailer exists, which must pass without effect.
    role.DisconnectTrailer();
    BuildTrailer();
    EngineAndGear(true, 0);
    Couple();
    ASSERT_TRUE(tc->isAttached);
    role.DisconnectTrailer();
    EXPECT_FALSE(tc->isAttached);
    EXPECT_FALSE(controller->trailerController);
}

TEST_F(TrailerTest, AMissingParkColliderLogsOnceAndCountsNoLength) {
    BuildTruck();
    // Recording starts before the trailer is built because the message is logged during its start.
    LogRecorder log;
    BuildTrailer({0.0f, 0.0f, 5.0f}, {.withPark = false});
    int parkErrors = 0;
    // The comparison adds 1 for each matching line, so other errors do not disturb the count.
    for (const std::string& line : log.errors) parkErrors += line.find("park collider") != std::string::npos;
    EXPECT_EQ(parkErrors, 1);
    EXPECT_FLOAT_EQ(tc->length, 0.0f);
    // A length of 0 must give 0 here; dividing -10 by it would give infinity.
    EXPECT_FLOAT_EQ(controller->maxBrakeZposTrailer, 0.0f);
    EXPECT_TRUE(std::isfinite(controller->maxBrakeZposTrailer));
}

TEST_F(TrailerTest, ADoubleTrailersLengthCountsEachConnectedTrailer) {
    BuildTruck();
    Ref<GameObject> boxObject = GameObject::Create("Box");
    Ref<Physics::BoxCollider> box = boxObject->AddComponent<Physics::BoxCollider>();
    box->SetSize({2.0f, 2.0f, 9.0f});
    BuildTrailer({0.0f, 0.0f, 5.0f}, {.configure = [&](TrailerController& t) {
                     t.isDouble = true;
                     t.parkCollider = box;
                     // An empty reference is enough: the length adds the park box's depth of 9 m
                     // per entry in the list, without looking at the vehicle.
                     t.connectedTrailers = {Ref<VehiclePhysics::Vehicle>()};
                 }});
    EXPECT_FLOAT_EQ(tc->length, ParkLength + 9.0f);
    EXPECT_FLOAT_EQ(controller->maxBrakeZposTrailer, 0.0f);  // 21 m: not below 20
}

TEST_F(TrailerTest, ATrailerWithoutAxlesKeepsItsSpringsAndLogsOnce) {
    BuildTruck();
    BuildTrailer({0.0f, 0.0f, 5.0f}, {.withAxles = false});
    // Created after the build, so it counts what SetSpringRate logs and nothing from the start.
    LogRecorder log;
    tc->SetSpringRate(20000.0f);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(TrailerTest, TheCargoColliderWaitSurvivesCoupling) {
    BuildTruck();
    BuildTrailer();
    Ref<GameObject> cargo = GameObject::Create("Cargo", trailer->transform());
    Ref<Physics::BoxCollider> box = cargo->AddComponent<Physics::BoxCollider>();
    box->SetIsTrigger(true);
    tc->cargoPath = cargo->transform();
    tc->enableCargoCollider(cargo->transform());
    tc->SetLoadArea();  // a routine coupling does stop
    EngineAndGear(true, 0);
    Couple();
    // Eleven seconds of frames outlast the wait. If coupling had stopped it too, the box would
    // still be a trigger and cargoPath still set.
    for (int i = 0; i < 11 * 60; ++i) Engine::Tick(1.0f / 60.0f);
    EXPECT_FALSE(box->isTrigger());
    EXPECT_FALSE(tc->cargoPath);
}

TEST_F(TrailerTest, RepositionSkipsADestroyedTargetAndStillCallsBack) {
    BuildTruck();
    BuildTrailer();
    int called = 0;
    tc->Reposition(tc, Vector3{3.0f, 0.0f, 40.0f}, Quaternion::identity, [&] { ++called; });
    // The trailer is moved at once but stays disabled until the next frame, when it is enabled
    // again and the callback runs.
    EXPECT_FALSE(tc->enabled());
    EXPECT_EQ(trailer->transform()->position(), Vector3(3.0f, 0.0f, 40.0f));
    Frames(1);
    EXPECT_TRUE(tc->enabled());
    EXPECT_EQ(called, 1);

    tc->Reposition(tc, Vector3{6.0f, 0.0f, 40.0f}, Quaternion::identity, [&] { ++called; });
    // Destroyed between the move and the delayed part, which must then leave the trailer alone and
    // still make the second call.
    Object::DestroyImmediate(trailer);
    Frames(1);
    EXPECT_EQ(called, 2);
}

TEST_F(TrailerTest, SmallOperations) {
    BuildTruck();
    BuildTrailer();
    GameObject::Create("Platform", trailer->transform()->Find("Chassis"));
    tc->SetTrailerCargoOptions("KassbohrerHeavy6", "Steel");
    // The frame lets a pending removal take effect, so that a platform still found here was really
    // kept. The same trailer loses it for the other cargo name.
    Frames(1);
    EXPECT_TRUE(trailer->transform()->Find("Chassis/Platform"));
    tc->SetTrailerCargoOptions("KassbohrerHeavy6", "MachineParts");
    Frames(1);
    EXPECT_FALSE(trailer->transform()->Find("Chassis/Platform"));

    GameObject::Create("Cargo", trailer->transform());
    GameObject::Create("Crate", GameObject::Create("CargoHolders", trailer->transform())->transform());
    tc->DestroyCargo();
    // The old cargo is kept under a new name and switched off, while a fresh Cargo object takes
    // its place and receives the crate from CargoHolders.
    const Ref<Transform> delivered = trailer->transform()->Find("CargoDelivered");
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(delivered->gameObject()->activeSelf());
    const Ref<Transform> fresh = trailer->transform()->Find("Cargo");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->Find("Crate"));

    // Moves the stored height away from the start first; the reset has to bring the brace back to
    // it and turn its collider on.
    tc->bracePosY = 1.0f;
    tc->ResetBrace();
    EXPECT_FLOAT_EQ(tc->brace->localPosition().y, BraceY);
    EXPECT_TRUE(tc->brace->GetComponent<Physics::BoxCollider>()->enabled());
}

}  // namespace
}  // namespace Orvex
