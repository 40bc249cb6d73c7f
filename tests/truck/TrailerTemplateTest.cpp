#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driving/TrailerViewConfig.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "game/GameManager.h"
#include "tests/truck/DrivingFixture.h"
#include "tests/truck/TrailerFixture.h"
#include "tests/truck/TruckFixture.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"

namespace Orvex {
namespace {

namespace Bus = VehiclePhysics::Bus;

constexpr const char* BoxTrailer = "Vehicle/Trailer/Box/Trailer";
constexpr const char* LowLoader = "Vehicle/Trailer/KassbohrerHeavy6/Trailer";

// The real Scania template as the player's truck on a flat ground, with the pedals, a game manager
// and a sky, and one of the real trailer templates parked in line behind it, out of the approach
// range (the job couples it from there).
class TrailerTemplateTest : public TruckTest {
protected:
    Ref<GameObject> truck, trailer;
    Ref<VehicleController> controller;
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<TestPedals> pedals;
    Ref<TrailerController> tc;
    Ref<Transform> fifthWheel, kingpin;
    static constexpr float ParkedBehind = 12.0f;  // m from the fifth wheel to the kingpin

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(1.0f / 60.0f);
    }

    void Ground() {
        const Ref<GameObject> ground = GameObject::Create("Ground");
        Ref<Mesh> plane = Mesh::Create("Ground");
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        constexpr int Rows = 60;
        constexpr float Cell = 20.0f;
        for (int j = 0; j <= Rows; ++j)
            for (float x : {-60.0f, 60.0f}) vertices.push_back({x, 0.0f, -200.0f + float(j) * Cell});
        for (int j = 0; j < Rows; ++j) {
            const int a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
        plane->SetVertices(std::move(vertices));
        (void)plane->SetTriangles(triangles);
        (void)ground->AddComponent<Physics::MeshCollider>()->SetSharedMesh(plane);
    }

    void Rig(const char* trailerPath) {
        Ground();
        pedals = GameObject::Create("Pedals")->AddComponent<TestPedals>();
        const Ref<GameObject> managerObject = GameObject::Create("Game Manager");
        managerObject->SetActive(false);
        const Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
        manager->skyValues = GameObject::Create("Sky")->AddComponent<TestSky>();
        manager->developerMode = true;
        managerObject->SetActive(true);

        truck = AssetSystem::Instantiate(Scania);
        ASSERT_TRUE(truck);
        truck->transform()->SetPosition({0.0f, 0.05f, 0.0f});
        controller = truck->GetComponent<VehicleController>();
        vehicle = truck->GetComponent<VehiclePhysics::Vehicle>();
        ASSERT_TRUE(controller && vehicle);
        pedals->target = truck->GetComponent<VehiclePhysics::StandardInput>();
        manager->currentPlayer = controller;
        fifthWheel = truck->transform()->Find("Pivots/Anchors/TrailerAnchor");
        ASSERT_TRUE(fifthWheel);
        Frames(60);  // the truck settles on its springs

        trailer = AssetSystem::Instantiate(trailerPath);
        ASSERT_TRUE(trailer);
        tc = trailer->GetComponent<TrailerController>();
        kingpin = trailer->transform()->Find("Pivots/Anchor");
        ASSERT_TRUE(tc && kingpin);
        const Vector3 under = fifthWheel->position();
        trailer->transform()->SetPosition(
            {under.x, 0.05f, under.z - ParkedBehind - kingpin->localPosition().z});
        Frames(1);  // its start
    }

    float Separation() const { return (kingpin->position() - fifthWheel->position()).Magnitude(); }
    float Kph() const { return controller->speedInKph(); }
};

// Both templates come up whole: the trailer finds its parts, loads its sound template at the back, and
// its park collider gives the truck its brake shift.
TEST_F(TrailerTemplateTest, TemplatesStartWithTheirPartsAndSounds) {
    for (const char* path : {BoxTrailer, LowLoader}) {
        SCOPED_TRACE(path);
        Engine::Reset();
        UseScene("World");
        LogRecorder log;
        Rig(path);
        const Ref<Transform> sound = trailer->transform()->Find("Sound");
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->localPosition(), (Vector3{0.0f, 0.0f, -7.0f}));
        const Ref<TrailerAudio> audio = sound->GetComponent<TrailerAudio>();
        ASSERT_TRUE(audio);
        EXPECT_FLOAT_EQ(audio->NoiseVolume, 0.7f);
        for (const Ref<AudioSource>& source :
             {audio->chain, audio->swing, audio->legs, audio->connect, audio->connectAir}) {
            ASSERT_TRUE(source);
            ASSERT_TRUE(source->clip);
            EXPECT_GT(source->clip->length(), 0.2f);
        }
        for (const auto* clips : {&audio->_brakePressed, &audio->_brakeReleased, &audio->_bounce,
                                  &audio->_bounceMid, &audio->parkingBrakes}) {
            ASSERT_FALSE(clips->empty());
            for (const Ref<AudioClip>& clip : *clips) EXPECT_TRUE(clip);
        }
        // 13.6 m of park collider: below 20 m the truck's brake shift is -10 / length.
        EXPECT_NEAR(controller->maxBrakeZposTrailer, -10.0f / 13.6f, 1e-4f);
        EXPECT_TRUE(tc->lightsTrailerMaterial);
        // Its camera deltas step the chase view back over the trailer.
        const Ref<TrailerViewConfig> view = trailer->GetComponent<TrailerViewConfig>();
        ASSERT_TRUE(view);
        EXPECT_EQ(tc->trailerViewConfig, RefCast<Behaviour>(view));
        EXPECT_GT(view->smoothFollow1.portrait.distance, 10.0f);
        EXPECT_GT(view->touchOrbit.landscape.minDistance, 8.0f);
        EXPECT_EQ(trailer->transform()->Find("Chassis/Platform") != nullptr, path == LowLoader);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

// A trailer within the approach range has the truck's rear height follow its kingpin, inside the
// range the approach allows: the truck stays on all its wheels, level, and does not rise.
TEST_F(TrailerTemplateTest, ApproachKeepsTheTruckOnItsWheels) {
    Rig(BoxTrailer);
    const float restY = truck->transform()->position().y;
    trailer->transform()->SetPosition(trailer->transform()->position() +
                                      Vector3{0.0f, 0.0f, ParkedBehind - 3.0f});
    Frames(120);
    EXPECT_LT(tc->distance, 6.0f) << "the trailer should stand in the approach range";
    EXPECT_FALSE(tc->isAttached);
    EXPECT_GE(tc->truckRearWheelPos, -0.65f);
    EXPECT_LE(tc->truckRearWheelPos, -0.35f);
    EXPECT_NEAR(tc->truckRearWheelPos, tc->orgTruckRearWheelPos, 0.1f)
        << "the kingpin is at the fifth wheel's height";
    EXPECT_GT(truck->transform()->up().y, 0.999f);
    EXPECT_NEAR(truck->transform()->position().y, restY, 0.05f);
    const std::vector<VehiclePhysics::WheelState>& wheels = vehicle->wheelStates();
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        if (w / 2 == 2) continue;  // the lift axle is up while the truck is solo
        EXPECT_TRUE(wheels[w].grounded) << "truck wheel " << w << " in the air";
    }
}

// Coupled as the job does, the loaded trailer follows the truck: the kingpin stays on the fifth wheel
// while the truck pulls away, drives at speed, steers and brakes to a stop.
TEST_F(TrailerTemplateTest, CouplingHoldsWhileDriving) {
    Rig(BoxTrailer);
    tc->raiseLegs = true;
    tc->Connect();
    ASSERT_TRUE(tc->isAttached);
    const Ref<VehiclePhysics::VehicleJoint> joint = trailer->GetComponent<VehiclePhysics::VehicleJoint>();
    ASSERT_TRUE(joint && joint->enabled());
    EXPECT_EQ(controller->trailerController, tc);
    Frames(120);
    EXPECT_LT(Separation(), 0.1f);
    float worst = 0.0f;
    // The trailer's path, summed frame by frame (the turn brings it back towards its start).
    float travelled = 0.0f;
    Vector3 last = trailer->transform()->position();
    const auto step = [&] {
        Frames(1);
        worst = std::max(worst, Separation());
        travelled += (trailer->transform()->position() - last).Magnitude();
        last = trailer->transform()->position();
    };

    vehicle->StartEngine();
    Frames(90);
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, Bus::AutomaticGearValue::Drive);
    pedals->throttleValue = 1.0f;
    for (int i = 0; i < 60 * 60 && Kph() < 40.0f; ++i) step();
    EXPECT_GE(Kph(), 40.0f) << "a loaded trailer should not keep the truck below 40 km/h for a minute";
    // Coupling lowered the tag axle: every truck wheel carries the trailer.
    for (std::size_t w = 0; w < vehicle->wheelStates().size(); ++w)
        EXPECT_TRUE(vehicle->wheelStates()[w].grounded) << "truck wheel " << w << " in the air";
    pedals->throttleValue = 0.4f;
    (void)pedals->target->SetExternalSteer(0.3f);
    for (int i = 0; i < 60 * 5; ++i) step();
    (void)pedals->target->SetExternalSteer(0.0f);
    pedals->throttleValue = 0.0f;
    pedals->brakeValue = 1.0f;
    for (int i = 0; i < 60 * 30 && Kph() > 1.0f; ++i) step();
    EXPECT_LE(Kph(), 1.0f);
    EXPECT_LT(worst, 0.3f) << "the kingpin left the fifth wheel";
    EXPECT_TRUE(tc->isAttached);
    EXPECT_GT(travelled, 100.0f);
    // Still behind the truck, upright.
    const Vector3 back =
        truck->transform()->InverseTransformPoint(trailer->transform()->Find("Pivots/CoM")->position());
    EXPECT_LT(back.z, -3.0f);
    EXPECT_GT(trailer->transform()->up().y, 0.95f);
}

}  // namespace
}  // namespace Orvex
