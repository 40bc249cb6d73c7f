/*
 * Builds the truck that the vehicle tests share and gives them short helpers to run it. SetUp
 * resets the engine, registers the types, starts listening to the log and only then creates the
 * object, so problems during construction are gathered too. Tests then write inputs through
 * `input` or the bus, advance time with Frames or RunUntil, and read results from `toolkit`,
 * `body` or the state channel.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/PointMassBody.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"

// A fresh engine per test with a 40 t three-axle truck on a point-mass body: the vehicle, its
// standard input, toolkit and rolling friction on one object. Collects warnings and errors.
class VehicleTest : public ::testing::Test {
protected:
    // Simulated seconds per frame: 50 frames make one second.
    static constexpr float Step = 0.02f;

    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
        listener = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) problems.push_back(text);
        });
        truck = GameObject::Create("Truck");
        vehicle = truck->AddComponent<VehiclePhysics::Vehicle>();
        input = truck->AddComponent<VehiclePhysics::StandardInput>();
        toolkit = truck->AddComponent<VehiclePhysics::VehicleToolkit>();
        truck->AddComponent<VehiclePhysics::RollingFriction>();
        using VehiclePhysics::Axle;
        using VehiclePhysics::BrakeCircuit;
        using VehiclePhysics::SteeringMode;
        // The axles are set before the wheels because SetWheels refuses a set that does not match
        // them. A failed assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE(vehicle
                        ->SetAxles({{SteeringMode::Steered, BrakeCircuit::Service, false},
                                    {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, true},
                                    {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, true}})
                        .Ok());
        body = std::make_shared<VehiclePhysics::PointMassBody>(40000.0f, 3, 0.5f);
        ASSERT_TRUE(vehicle->SetWheels(body).Ok());
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Debug::RemoveListener(listener);
        Engine::Reset();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(Step);
    }
    void SetBus(int id, int value) { vehicle->bus().Set(VehiclePhysics::Bus::InputChannel, id, value); }
    int State(int id) const { return vehicle->bus().Get(VehiclePhysics::Bus::VehicleStateChannel, id); }
    // Starts the engine and runs until it works.
    void StartEngine() {
        vehicle->StartEngine();
        // The division is cut to whole frames and two are added to get past the end of the
        // starting phase: 0.5 s gives 25 + 2 = 27 frames.
        Frames(int(vehicle->engine().startingTime() / Step) + 2);
    }
    void SelectDrive() {
        SetBus(VehiclePhysics::Bus::Input::AutomaticGear, VehiclePhysics::Bus::AutomaticGearValue::Drive);
    }
    float Kph() const { return toolkit->speedInKph(); }
    // Runs frames until the condition holds or the seconds run out; true when it held.
    template <class Condition>
    bool RunUntil(Condition condition, float seconds) {
        // The condition is tested before each frame, so one that already holds costs no time.
        for (int i = 0; i < int(seconds / Step); ++i) {
            if (condition()) return true;
            Frames(1);
        }
        // Looks once more, because the last frame may have fulfilled the condition.
        return condition();
    }

    std::vector<std::string> problems;
    int listener = 0;
    Ref<GameObject> truck;
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehiclePhysics::StandardInput> input;
    Ref<VehiclePhysics::VehicleToolkit> toolkit;
    std::shared_ptr<VehiclePhysics::PointMassBody> body;
};
