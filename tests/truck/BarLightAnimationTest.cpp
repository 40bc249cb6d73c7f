/*
 * The tests build small lamps from named parts, add the animation component and step the engine by
 * frames of 0.02 s. Two things are watched: the beacon flag on the material of each strobe side,
 * and the angle of each beacon reflector. The parts are created before the component, which finds
 * them by name and isn't given them. Timing is expressed in frames, so the expected states depend
 * on the frame length and the 0.05 s step together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTestSupport.h"
#include "truck/BarLightAnimation.h"

namespace Orvex {
namespace {

class BarLightAnimationTest : public EngineTest {
protected:
    // Every part starts with this one material, so a test can tell whether the animation gave a
    // side its own.
    Ref<Material> shared;

    // The base set-up runs first, because the shader and material are created in the engine it
    // prepares.
    void SetUp() override {
        EngineTest::SetUp();
        Shader::Definition definition;
        definition.name = "Test/Lamp";
        shared = Material::Create(Shader::Register(definition), "Lamp");
    }
    Ref<Transform> Part(const Ref<GameObject>& parent, const char* name) {
        const Ref<GameObject> part = GameObject::Create(name, parent->transform());
        part->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
        return part->transform();
    }
    // Reads through the renderer each time, as the animation may have replaced the material since
    // the part was made.
    static float BeaconOn(const Ref<Transform>& part) {
        return part->GetComponent<MeshRenderer>()->sharedMaterial()->GetFloat("_IsBeaconOn");
    }
    // One frame of 0.02 s: three frames pass the 0.05 s step.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame(0.02f);
    }
};

TEST_F(BarLightAnimationTest, StrobeFlashesOneSideEveryStepAndSwitchesSidesAfterSevenTenths) {
    const Ref<GameObject> lamp = GameObject::Create("LedStrobe");
    const Ref<Transform> left = Part(lamp, "LedStrobe_L_Lights");
    const Ref<Transform> right = Part(lamp, "LedStrobe_R_Lights");
    const Ref<BarLightAnimation> strobe = lamp->AddComponent<BarLightAnimation>();
    strobe->type = BarLightAnimation::AnimationType::LedStrobe;

    Frames(3);  // 0.06 s: the left side's first flash
    EXPECT_FLOAT_EQ(BeaconOn(left), 1.0f);
    EXPECT_FLOAT_EQ(BeaconOn(right), 0.0f);
    EXPECT_NE(left->GetComponent<MeshRenderer>()->sharedMaterial(), shared)
        << "each side has its own material";
    // The next step, at 0.12 s in all, switches the same side off again.
    Frames(3);
    EXPECT_FLOAT_EQ(BeaconOn(left), 0.0f);
    // Now 36 frames have run: 36 * 0.02 = 0.72 s, just past the 0.7 s at which the sides change.
    Frames(30);  // 0.72 s: both dark, the right side flashes next
    EXPECT_FLOAT_EQ(BeaconOn(left), 0.0f);
    EXPECT_FLOAT_EQ(BeaconOn(right), 0.0f);
    EXPECT_FALSE(strobe->forLeft);
    Frames(3);
    // The expected value follows isLedOn, so the check is about which side obeys the flash state
    // and not about its phase.
    EXPECT_FLOAT_EQ(BeaconOn(right), strobe->isLedOn ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(BeaconOn(left), 0.0f) << "only the flashing side changes";

    strobe->SetOn(false);
    EXPECT_FLOAT_EQ(BeaconOn(left), 0.0f);
    EXPECT_FLOAT_EQ(BeaconOn(right), 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(BeaconOn(left) + BeaconOn(right), 0.0f) << "switched off, it stays dark";
}

TEST_F(BarLightAnimationTest, BeaconTurnsItsReflectorBySpeedEachStep) {
    const Ref<GameObject> lamp = GameObject::Create("BeaconLight");
    const Ref<Transform> reflector = Part(lamp, "BeaconLight_Metal");
    const Ref<GameObject> projection = GameObject::Create("Projection", lamp->transform());
    // Starts inactive, so that SetOn(true) has something to change.
    projection->SetActive(false);
    const Ref<BarLightAnimation> beacon = lamp->AddComponent<BarLightAnimation>();
    beacon->speed = 30.0f;

    Frame(0.02f);  // starts with a random phase
    EXPECT_EQ(beacon->rotateLight1, reflector);
    // Replaces the random phase with a known start: two frames reach 0.04 s and the third, at 0.06
    // s, makes the step.
    beacon->time = 0.0f;
    const float before = reflector->localEulerAngles().z;
    Frames(2);
    EXPECT_FLOAT_EQ(reflector->localEulerAngles().z, before) << "no step before 0.05 s";
    Frame(0.02f);
    // The wrap keeps the difference positive when the angle passes 360: from 350 to 20 gives 20 -
    // 350 + 360 = 30.
    EXPECT_NEAR(std::fmod(reflector->localEulerAngles().z - before + 360.0f, 360.0f), 30.0f, 0.01f);

    beacon->SetOn(true);
    EXPECT_TRUE(projection->activeSelf());
    EXPECT_GE(beacon->time, -BarLightAnimation::BeaconPhaseSeconds);
    EXPECT_LE(beacon->time, BarLightAnimation::BeaconPhaseSeconds);
    beacon->SetOn(false);
    EXPECT_FALSE(projection->activeSelf());
    const float stopped = reflector->localEulerAngles().z;
    Frames(10);
    EXPECT_FLOAT_EQ(reflector->localEulerAngles().z, stopped);
}

TEST_F(BarLightAnimationTest, FourReflectorBeaconTurnsAllFour) {
    const Ref<GameObject> lamp = GameObject::Create("BeaconLight2");
    std::vector<Ref<Transform>> reflectors;
    for (const char* name :
         {"BeaconLight2_Metal1", "BeaconLight2_Metal2", "BeaconLight2_Metal3", "BeaconLight2_Metal4"})
        reflectors.push_back(Part(lamp, name));
    const Ref<BarLightAnimation> beacon = lamp->AddComponent<BarLightAnimation>();
    beacon->type = BarLightAnimation::AnimationType::BeaconLight2;
    beacon->speed = 45.0f;
    // Three frames make 0.06 s, which is one step, so each reflector has turned from 0 to 45
    // degrees.
    Frames(3);
    for (const Ref<Transform>& reflector : reflectors)
        EXPECT_NEAR(reflector->localEulerAngles().z, 45.0f, 0.01f);
}

}  // namespace
}  // namespace Orvex
