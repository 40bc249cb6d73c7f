/*
 * The fixture builds a drivable truck in code and lets tests run it frame by frame. SetUp prepares
 * an empty scene and a data folder of its own, Build then creates the ground, the truck and, if
 * wanted, the pedals, and Frames advances the engine. Tests steer the truck by writing to the
 * pedals' fields, which are passed to the standard input on each update and are also read by the
 * driving layer. Build has to run before anything that uses the truck's members, which are empty
 * until then.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelState.h"
#include "foundation/Prefs.h"
#include "truck/DrivingInputRole.h"
#include "truck/VehicleController.h"

namespace Orvex {

// The controls' pedals: written to the truck's standard input every frame (before the driving
// layer's step) and read by the driving layer.
class TestPedals : public Behaviour, public DrivingInputRole {
public:
    // Tests set these directly; the values stay in force until they are changed.
    float throttleValue = 0.0f, brakeValue = 0.0f, handbrakeValue = 0.0f;
    bool trailerBrakeValue = false;
    // Set by Build once the truck's input exists; until then Update does nothing.
    Ref<VehiclePhysics::StandardInput> target;
    float throttle() const override { return throttleValue; }
    float brake() const override { return brakeValue; }
    float handbrake() const override { return handbrakeValue; }
    bool trailerBrake() const override { return trailerBrakeValue; }
    // Overwrites the same field a test sets, so a brake request from the driving layer reaches the
    // input with the next Update.
    void SetBrake(float value) override { brakeValue = value; }
    void SetBrakeTime(float seconds) override { brakeTime = seconds; }
    // -1 means that SetBrakeTime hasn't been called yet.
    float brakeTime = -1.0f;

protected:
    // Only throttle and brake are passed on. The handbrake and the trailer brake are available
    // through the role's getters alone.
    void Update() override {
        if (!target) return;
        (void)target->SetExternalThrottle(throttleValue);
        (void)target->SetExternalBrake(brakeValue);
    }
};

// What the test truck is.
struct DrivingOptions {
    VehicleController::VehicleType type = VehicleController::VehicleType::TRUCK;
    VehicleController::TruckType truckType = VehicleController::TruckType::EUROPEAN;
    std::string vehicleID = "test_truck";
    float groundPitch = 0.0f;  // degrees, positive rises along +z
    bool cabin = true;
    Vector3 at{};            // on the ground
    float heading = 0.0f;    // degrees about up
    bool testPedals = true;  // stand-in controls; off where the tests drive through the real ones
};

// A fresh engine in a scene named "World" (or another), a flat ground tilted by a pitch and a 4x2
// test truck of 18 t with the driving layer, built in code, over a temporary data folder.
class DrivingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests with different names don't share stored
        // data. Removing the folder first discards what an interrupted run may have left behind.
        data = std::filesystem::temp_directory_path() /
               ("truckgame-driving-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Folders::SetPersistentData(data);
        // Follows the change of folder, so that the preferences are opened from the new one;
        // values cached by an earlier test are dropped next.
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        RegisterGameTypes();
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        // A game manager of an earlier test may have switched the log off.
        Debug::SetEnabled(true);
    }
    void TearDown() override {
        // The scene is taken down before the data folder is deleted, so no object is left that
        // could still use it.
        Engine::Reset();
        Debug::SetEnabled(true);
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        std::filesystem::remove_all(data);
    }

    static void Frames(int count) {
        // A fixed step of 1/60 s makes runs repeatable, and 60 frames are one simulated second.
        for (int i = 0; i < count; ++i) Engine::Tick(1.0f / 60.0f);
    }
    // Runs frames until the next frame is a multiple of 60 (the periodic checks run in it).
    static void FramesToCheck() {
        // One frame always runs first, so a call at frame 120 goes on to 180 and doesn't return at
        // once; a call at 130 also ends at 180.
        Frames(1);
        while (Time::frameCount() % 60 != 0) Frames(1);
    }

    // Creates ground, pedals, body, wheels and driving layer in that order, since later parts
    // refer to earlier ones. The driving layer comes last, when the wheels and pivots it may look
    // for are in place.
    void Build(const DrivingOptions& options = {}) {
        // The pitch is negated because a positive turn about x lowers the +z side, while the
        // option counts a rise along +z as positive.
        const Quaternion tilt = Quaternion::Euler(-options.groundPitch, 0.0f, 0.0f);
        ground = GameObject::Create("Ground");
        ground->transform()->SetRotation(tilt);
        Ref<Mesh> plane = Mesh::Create("Ground");
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        // 20 cells of 20 units make a square of 400, centred on the origin and running from -200
        // to 200. It has 21 * 21 = 441 vertices and 800 triangles.
        constexpr int Cells = 20;
        constexpr float Cell = 20.0f;
        for (int j = 0; j <= Cells; ++j)
            for (int i = 0; i <= Cells; ++i)
                vertices.push_back({-200.0f + float(i) * Cell, 0.0f, -200.0f + float(j) * Cell});
        for (int j = 0; j < Cells; ++j)
            for (int i = 0; i < Cells; ++i) {
                // A row has Cells + 1 = 21 vertices. For j = 1 and i = 2 the corners are a = 23, b
                // = 24, c = 44 and d = 45.
                const int a = j * (Cells + 1) + i, b = a + 1, c = a + Cells + 1, d = c + 1;
                // Both triangles run in the same direction, so both faces point up; reversing one
                // would turn that half of the cell over.
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        plane->SetVertices(std::move(vertices));
        (void)plane->SetTriangles(triangles);
        (void)ground->AddComponent<Physics::MeshCollider>()->SetSharedMesh(plane);

        if (options.testPedals) pedals = GameObject::Create("Pedals")->AddComponent<TestPedals>();

        truck = GameObject::Create("Truck");
        // The position is given on the flat ground and turned with it, starting 0.05 above the
        // surface. The heading is applied before the tilt, so the truck stays parallel to the
        // slope whichever way it faces.
        truck->transform()->SetPositionAndRotation(tilt * (options.at + Vector3{0.0f, 0.05f, 0.0f}),
                                                   tilt * Quaternion::Euler(0.0f, options.heading, 0.0f));
        body = truck->AddComponent<Physics::Rigidbody>();
        (void)body->SetMass(18000.0f);
        Ref<GameObject> box = GameObject::Create("Chassis", truck->transform());
        box->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        box->AddComponent<Physics::BoxCollider>()->SetSize({2.4f, 0.8f, 6.5f});
        (void)body->SetCenterOfMass({0.0f, 1.0f, 0.3f});
        vehicle = truck->AddComponent<VehiclePhysics::Vehicle>();
        truck->AddComponent<VehiclePhysics::RollingFriction>();
        input = truck->AddComponent<VehiclePhysics::StandardInput>();
        if (pedals) pedals->target = input;
        truck->AddComponent<VehiclePhysics::VehicleToolkit>();
        // A second Build in the same test then holds its own four wheels and none of the previous
        // truck's.
        wheels.clear();
        // The front axle comes first and the left side first within it, so the list reads front
        // left, front right, rear left, rear right.
        for (float z : {2.0f, -2.0f})
            for (float x : {-1.0f, 1.0f}) {
                Ref<GameObject> wheel = GameObject::Create("Wheel", truck->transform());
                wheel->transform()->SetLocalPosition({x, 0.5f, z});
                // The rear wheels get stiffer springs and dampers than the front ones. The radius
                // equals the wheel's height of 0.5, which puts its lowest point level with the
                // truck's origin.
                auto collider = wheel->AddComponent<VehiclePhysics::VehicleWheel>();
                (void)collider->SetRadius(0.5f);
                (void)collider->SetSpringRate(z > 0 ? 500000.0f : 900000.0f);
                (void)collider->SetDamperRate(z > 0 ? 40000.0f : 60000.0f);
                (void)collider->SetSuspensionDistance(0.3f);
                wheels.push_back(collider);
            }
        EXPECT_TRUE(vehicle->SetWheelColliders(wheels).Ok());
        comObject = GameObject::Create("CoM", GameObject::Create("Pivots", truck->transform())->transform());
        // The same point as the body's centre of mass set above; a change to one needs the same
        // change to the other.
        comObject->transform()->SetLocalPosition({0.0f, 1.0f, 0.3f});
        if (options.cabin)
            GameObject::Create("Container", GameObject::Create("Cabin", truck->transform())->transform());
        // Inactive while the driving layer is added, so its creation sees its type.
        truck->SetActive(false);
        controller = truck->AddComponent<VehicleController>();
        // These fields are filled in while the truck is inactive, and activating it afterwards
        // lets the driving layer start with them.
        controller->vehicleType = options.type;
        controller->truckType = options.truckType;
        controller->vehicleIDValue = options.vehicleID;
        truck->SetActive(true);
    }

    float Bus(int channel, int id) const { return float(vehicle->bus().Get(channel, id)); }

    std::filesystem::path data;
    Ref<GameObject> ground;
    Ref<GameObject> truck;
    Ref<GameObject> comObject;
    Ref<Physics::Rigidbody> body;
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehiclePhysics::StandardInput> input;
    Ref<VehicleController> controller;
    Ref<TestPedals> pedals;
    std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;  // axle order, left first
};

}  // namespace Orvex
