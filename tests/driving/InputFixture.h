#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/vehicle/BusIds.h"
#include "game/GameManager.h"
#include "tests/driving/DrivingRig.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

// The "World" scene's driving controls over the driving layer's 18 t test truck: a game manager
// whose current truck it is, and "UI/Controller" with the input and the cab panel, activated by
// the spawn event. Each frame is 1/60 s.
class InputTest : public DrivingRigTest {
protected:
    void SetUp() override {
        DrivingRigTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        GameManager::SetLogSwitchOverridden(false);
        DrivingRigTest::TearDown();
    }

    // The truck (its type and ground as given), the game manager and the controls, spawned.
    void Spawn(const RigOptions& options = {}) {
        Build(options);
        Ref<GameObject> sound = GameObject::Create("Sound", truck->transform());
        controller->vehicleAudio = sound->AddComponent<VehicleAudio>();
        turning = GameObject::Create("WheelTurning", sound->transform())->AddComponent<AudioSource>();
        turning->clip = AudioClip::Create("Turning", 2.0f);
        turning->playOnAwake = false;
        controller->vehicleAudio->wheels.wheelTurning = turning;

        Ref<GameObject> managerObject = GameObject::Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        manager->currentPlayer = controller;

        Ref<GameObject> ui = GameObject::Create("UI");
        Ref<GameObject> controls = GameObject::Create("Controller", ui->transform());
        controls->SetActive(false);
        input = controls->AddComponent<VehicleInput>();
        input->buttonCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
        input->releaseCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);
        input->progressiveCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        buttons = controls->AddComponent<UIButtons>();
        controls->SetActive(true);
        manager->input = input;
        manager->buttons = buttons;
        manager->onPlayerSpawn.Invoke();
        Frames(1);
    }

    // Starts the engine and waits for it to run.
    void StartEngine() {
        vehicle->StartEngine();
        for (int i = 0; i < 300 && controller->engineWorking != 1; ++i) Frames(1);
        ASSERT_EQ(controller->engineWorking, 1);
    }
    void SetSpeedKph(float kph) {
        (void)body->SetVelocity(truck->transform()->forward() * (kph / 3.6f));
        Frames(1);
    }

    Ref<GameManager> manager;
    Ref<VehicleInput> input;
    Ref<UIButtons> buttons;
    Ref<AudioSource> turning;
};

}  // namespace Orvex
