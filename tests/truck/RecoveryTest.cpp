/*
 * Drives a simulated truck and checks how its controller puts it back on the road: after too long
 * the wrong way, after a deep fall, on a direct call, and with areas that freeze or replace the
 * respawn point. The fixture lays a straight road, a warning panel and a traffic object that
 * records resets; the tests step frames and read the truck's pose and the controller's state.
 * BuildWorld has to run first, because it fills the references the rest uses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/TrafficRole.h"
#include "tests/truck/DrivingFixture.h"
#include "truck/TrailerController.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;

// Another player's truck as the traffic marks it.
class ParkedMarker : public Behaviour, public TrafficPlayerRole {
public:
    void SetSpeedInKph(float) override {}

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

// The traffic's respawn roads and player markers, recording its resets.
class RoadTraffic : public Behaviour, public TrafficRole {
public:
    std::vector<Ref<Splines::Spline>> roads;
    std::vector<Ref<TrafficPlayerRole>> markers;
    std::vector<std::pair<Vector3, float>> resets;
    void SetEnableNightMode(bool) override {}
    void SetEnablePause(bool) override {}
    Ref<TrafficPlayerRole> managingPlayer() const override { return {}; }
    std::vector<Ref<Splines::Spline>> playerRespawnRoads() const override { return roads; }
    std::vector<Ref<TrafficPlayerRole>> players() const override { return markers; }
    void ResetTrafficInRadius(Vector3 point, float radius) override { resets.emplace_back(point, radius); }

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

class RecoveryTest : public DrivingTest {
protected:
    Ref<RoadTraffic> traffic;
    Ref<GameManager> manager;
    Ref<Text> warning;

    // A road along +z on x = 0 and a game manager with the warning panel.
    void BuildWorld(float heading = 0.0f, Vector3 at = {}) {
        Build();
        truck->transform()->SetPositionAndRotation(at + Vector3{0.0f, 0.05f, 0.0f},
                                                   Quaternion::Euler(0, heading, 0));
        Ref<GameObject> managerObject = GameObject::Create("Game Manager");
        Ref<GameObject> panel = GameObject::Create("Wrong Way", managerObject->transform());
        warning = GameObject::Create("Text", panel->transform())->AddComponent<Text>();
        // The panel starts hidden, and the manager object stays inactive until its text field is
        // filled, so whatever the manager does on activation already finds the text.
        panel->SetActive(false);
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        manager->wrongDirectionText = warning;
        managerObject->SetActive(true);
        traffic = GameObject::Create("Traffic")->AddComponent<RoadTraffic>();
        Ref<GameObject> road = GameObject::Create("Road");
        for (float z = -190.0f; z <= 190.0f; z += 20.0f) {
            Ref<GameObject> point = GameObject::Create("Point", road->transform());
            point->transform()->SetPosition({0.0f, 0.0f, z});
            point->AddComponent<Splines::SplineControlPoint>();
        }
        traffic->roads = {road->AddComponent<Splines::Spline>()};
        controller->trailerAnchor = GameObject::Create("TrailerAnchor", truck->transform())->transform();
        controller->trailerAnchor->SetLocalPosition({0.0f, 1.4f, -8.0f});
    }
    // Makes a trigger box centred on the given point, with size as full edge lengths: centre z 100
    // and size 20 cover z from 90 to 110. No component marks the kind of area, so the name is what
    // tells one kind from another.
    Ref<GameObject> Area(const std::string& name, Vector3 centre, Vector3 size) {
        Ref<GameObject> area = GameObject::Create(name);
        area->transform()->SetPosition(centre);
        auto box = area->AddComponent<Physics::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return area;
    }
    // The engine gets 70 frames to run up before Drive is selected, and the throttle comes last.
    // The pedal keeps its value, so the truck goes on driving until a test sets it again.
    void Drive(float throttle) {
        vehicle->StartEngine();
        Frames(70);
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
        pedals->throttleValue = throttle;
    }
    bool PanelShown() const { return warning->transform()->parent()->gameObject()->activeSelf(); }
    float Heading() const { return truck->transform()->eulerAngles().y; }
};

// Facing 180 degrees from the road and 6 to its side, the truck drives until its heading snaps to
// the road's. Texts are stored on change, which gives six: the plain warning, then 5, 4, 3, 2 and
// 1 seconds.
TEST_F(RecoveryTest, TwelveSecondsTheWrongWayRespawnOnTheRoad) {
    BuildWorld(180.0f, {6.0f, 0.0f, 0.0f});
    Drive(0.3f);
    std::vector<std::string> texts;
    bool recovered = false;
    for (int i = 0; i < 60 * 20 && !recovered; ++i) {
        Frames(1);
        if (PanelShown() && (texts.empty() || texts.back() != warning->text()))
            texts.push_back(warning->text());
        // Both ends of the circle count as straight ahead: 0.4 passes the first check and 359.6
        // the second.
        recovered = std::fabs(Heading()) < 1.0f || std::fabs(Heading() - 360.0f) < 1.0f;
    }
    ASSERT_TRUE(recovered);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "WRONG DIRECTION!");
    EXPECT_EQ(texts[1], "WRONG DIRECTION! \n(Respawning in 5 seconds)");
    EXPECT_EQ(texts[5], "WRONG DIRECTION! \n(Respawning in 1 seconds)");
    EXPECT_NEAR(truck->transform()->position().x, 0.0f, 0.05f);
    EXPECT_NEAR(truck->transform()->position().y, 1.6f, 0.05f);
    ASSERT_EQ(traffic->resets.size(), 1u);
    EXPECT_FLOAT_EQ(traffic->resets[0].second, 50.0f);
    Frames(1);
    EXPECT_FALSE(PanelShown());
}

// Stopped or reversing the wrong way never counts; turning back at a countdown clears it.
TEST_F(RecoveryTest, StandingOrReversingNeverCountsAndTurningBackClears) {
    BuildWorld(180.0f, {0.0f, 0.0f, 0.0f});
    Frames(60 * 15);  // parked, facing the wrong way
    EXPECT_EQ(controller->resetDirectionTime, 0);
    EXPECT_FALSE(PanelShown());

    Drive(0.0f);
    controller->ChangeGear(true, false);
    Frames(5);
    pedals->brakeValue = 0.3f;  // the brake pedal drives backwards in reverse
    for (int i = 0; i < 60 * 14; ++i) Frames(1);
    // Proves that the truck really rolled backwards; otherwise a counter still at 0 would say
    // nothing about reversing.
    EXPECT_LT(controller->speedInKph(), -1.0f);
    EXPECT_EQ(controller->resetDirectionTime, 0);

    pedals->brakeValue = 0.0f;
    controller->ChangeGear(false, false);
    for (int i = 0; i < 600 && controller->gearChangeBrake; ++i) Frames(1);
    pedals->throttleValue = 0.3f;
    for (int i = 0; i < 60 * 40 && controller->resetDirectionTime < 8; ++i) Frames(1);
    // The text shows twelve minus the counter: at 8 that leaves 12 - 8 = 4 seconds.
    ASSERT_EQ(controller->resetDirectionTime, 8);
    EXPECT_EQ(warning->text(), "WRONG DIRECTION! \n(Respawning in 4 seconds)");
    // Turned about (and stopped): the next check once it moves again clears the countdown.
    truck->transform()->SetRotation(Quaternion::identity);
    (void)body->SetVelocity(Vector3());
    // The throttle is still at 0.3, so the truck sets off again, now along the road, and the check
    // that needs movement can run.
    for (int i = 0; i < 60 * 10 && controller->resetDirectionTime != 0; ++i) Frames(1);
    EXPECT_EQ(controller->resetDirectionTime, 0);
    EXPECT_FALSE(PanelShown());
}

// The truck first stands outside so that a respawn point is found, then is moved into the area,
// where the point must freeze instead of following it.
TEST_F(RecoveryTest, NoSpawnAreaKeepsThePointFoundOutside) {
    BuildWorld(0.0f, {3.0f, 0.0f, 0.0f});
    Frames(2);
    ASSERT_TRUE(controller->closestPointPosition);
    const Vector3 outside = *controller->closestPointPosition;
    EXPECT_NEAR(outside.z, 0.0f, 0.5f);
    Area("Zone NoSpawnArea", {3.0f, 1.0f, 100.0f}, {20.0f, 10.0f, 20.0f});
    body->SetIsKinematic(true);
    truck->transform()->SetPosition({3.0f, 0.05f, 100.0f});
    Frames(3);
    EXPECT_TRUE(controller->vehicleInsideNoRespawnArea);
    // A point that still followed the truck would lie near z = 100 here, not near 0.
    EXPECT_NEAR(controller->closestPointPosition->z, outside.z, 0.01f);
    controller->RecoverVehicle();
    EXPECT_NEAR(truck->transform()->position().z, outside.z, 0.01f);
}

// Three points lie inside the override area, at (-4, 6), (0, 10) and (4, 14) in x and z, and a
// player marker stands on the middle one, so recovery must pick an outer one.
TEST_F(RecoveryTest, OverrideAreaAvoidsAnOccupiedPoint) {
    BuildWorld(0.0f, {0.0f, 0.0f, 625.0f - 600.0f});
    Ref<GameObject> area = Area("RespawnOverrideArea", {0.0f, 1.0f, 25.0f}, {30.0f, 10.0f, 60.0f});
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        Ref<GameObject> point = GameObject::Create("Point", area->transform());
        point->transform()->SetPosition({x, 0.0f, 10.0f + x});
    }
    Ref<GameObject> parked = GameObject::Create("Parked");
    parked->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    traffic->markers = {parked->AddComponent<ParkedMarker>()};
    Frames(3);
    ASSERT_TRUE(controller->vehicleInsideRespawnOverrideArea);
    ASSERT_EQ(controller->overridenSpawnPositions.size(), 3u);
    // Repeated because one good pick could be luck: if the choice were random among the three
    // points, twelve picks would miss the middle one with a chance of (2/3)^12, below one percent.
    for (int run = 0; run < 12; ++run) {
        controller->RecoverVehicle();
        const Vector3 at = truck->transform()->position();
        EXPECT_NEAR(at.y, 1.6f, 1e-3f);
        EXPECT_GT(std::fabs(at.x), 3.9f) << "took the occupied point";
        Frames(1);
        truck->transform()->SetPosition({0.0f, 0.05f, 25.0f});  // back inside the area
        Frames(1);
    }
    EXPECT_TRUE(traffic->resets.empty());
}

TEST_F(RecoveryTest, FallingFarBelowTheRoadRecovers) {
    BuildWorld(0.0f, {2.0f, 0.0f, 0.0f});
    Frames(2);
    body->SetIsKinematic(true);
    // The road lies at y = 0, so this is 51 below it; the kinematic body keeps that depth from
    // changing by gravity.
    truck->transform()->SetPosition({2.0f, -51.0f, 30.0f});
    Frames(1);
    EXPECT_NEAR(truck->transform()->position().y, 1.6f, 0.05f);
}

// The callback runs one frame after the move with the vehicles enabled again, also when the truck
// or its trailer was destroyed in between.
TEST_F(RecoveryTest, RepositionFinishesAFrameLater) {
    BuildWorld();
    Frames(2);
    Ref<GameObject> trailerObject = GameObject::Create("Trailer");
    Ref<TrailerController> trailer = trailerObject->AddComponent<TrailerController>();
    trailer->vehicleController = trailerObject->AddComponent<VehiclePhysics::Vehicle>();
    controller->trailerController = trailer;
    int calls = 0;
    bool enabledAtCallback = false;
    // The callback captures locals by reference, so the frame that runs it must pass before the
    // test returns. The false argument takes the trailer along; the second call passes true to
    // leave it.
    VehicleController::Reposition(
        controller, Vector3{5.0f, 2.0f, 40.0f}, Quaternion::Euler(0, 90, 0), false, [&] {
            ++calls;
            enabledAtCallback = vehicle->enabled() && trailer->vehicleController->enabled();
        });
    EXPECT_FALSE(vehicle->enabled());
    EXPECT_FALSE(trailer->vehicleController->enabled());
    EXPECT_EQ(truck->transform()->position(), Vector3(5.0f, 2.0f, 40.0f));
    // The anchor is a child of the truck, so it has already moved: its height is 2 + 1.4 = 3.4,
    // and the trailer must be there too.
    EXPECT_NEAR((trailerObject->transform()->position() - controller->trailerAnchor->position()).Magnitude(),
                0.0f, 1e-4f);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(enabledAtCallback);

    // With the trailer ignored it stays; the truck destroyed in between still gets its callback.
    const Vector3 trailerAt = trailerObject->transform()->position();
    VehicleController::Reposition(controller, Vector3{0.0f, 2.0f, 80.0f}, Quaternion::identity, true,
                                  [&] { ++calls; });
    EXPECT_EQ(trailerObject->transform()->position(), trailerAt);
    // Both objects go before the pending frame runs, so the finishing step must not depend on
    // either being alive.
    Object::DestroyImmediate(truck);
    Object::DestroyImmediate(trailerObject);
    Frames(1);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace Orvex
