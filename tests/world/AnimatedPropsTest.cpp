/*
 * Drives moving, recolouring and blinking world props through time and checks the state they end
 * up in. A test builds the objects by hand, fills in the component's fields, then advances it with
 * a direct call or by running frames at 60 a second. Where a component reads its fields on waking,
 * the object or its parent is kept inactive until they are set. Results are read back from
 * transforms, active flags, light colours, particle rates and the renderers' property blocks, so
 * the tests depend on exact shader property names as well as on timing.
 */
#include <cmath>
#include <numbers>

#include "WorldFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "world/FireworkSpawner.h"
#include "world/GraffitiColorer.h"
#include "world/LightTriggerer.h"
#include "world/MarkerController.h"
#include "world/ObjectStepper.h"
#include "world/Rotator.h"
#include "world/Stepper.h"
#include "world/Transformer.h"

namespace Orvex::WorldTesting {
namespace {

// Shared by the prop tests and, through StreetLampTest, by the lamp tests. The scene, the frame
// stepping and the collected errors come from WorldTest.
class AnimatedPropsTest : public WorldTest {
protected:
    // A prop with a renderer that a camera drew (or not).
    Ref<MeshRenderer> Prop(const std::string& name, bool visible = true, Ref<Transform> parent = {}) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        // Rotator and Transformer leave a renderer alone while this flag is false, so a motion
        // test that left it unset could see a still prop for the wrong reason.
        renderer->SetVisibleByBackend(visible);
        return renderer;
    }
    // Reads the renderer's own override, not its material, because the components under test write
    // their colours there. The property must match the part: here bulbs and flares use _BaseColor,
    // while beams, decals and Transformer entries use _Color.
    static Color BlockColor(const Ref<Renderer>& renderer, const char* property) {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetColor(property);
    }
    // The tolerance is finer than one 8-bit colour step (1/255, about 0.004), so a hex channel
    // that is off by one still fails.
    static void ExpectColor(Color actual, Color expected) {
        EXPECT_NEAR(actual.r, expected.r, 1e-3f);
        EXPECT_NEAR(actual.g, expected.g, 1e-3f);
        EXPECT_NEAR(actual.b, expected.b, 1e-3f);
        EXPECT_NEAR(actual.a, expected.a, 1e-3f);
    }
};

// ---- Rotators ----------------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, RotatorTurnsAFixedStepAboutItsAxisOnlyWhileDrawn) {
    struct Case {
        Utils::EngineAxis axis;
        bool visible;
        float expectedDegrees;  // after one 0.03 s step at one turn per second
    };
    // One turn a second for 0.03 s is 360 x 0.03 = 10.8 degrees; using the whole 0.1 s frame would
    // give 36. Undefined and W name no axis to turn about, so those rows expect no rotation
    // although the prop is drawn.
    const Case cases[] = {
        {Utils::EngineAxis::Y, true, 10.8f}, {Utils::EngineAxis::X, true, 10.8f},
        {Utils::EngineAxis::Y, false, 0.0f}, {Utils::EngineAxis::Undefined, true, 0.0f},
        {Utils::EngineAxis::W, true, 0.0f},
    };
    for (const Case& c : cases) {
        const Ref<MeshRenderer> renderer = Prop("Fan", c.visible);
        const Ref<Rotator> rotator = renderer->gameObject()->AddComponent<Rotator>();
        rotator->rotationAxis = c.axis;
        // The axis is assigned after the component was added to an active object, so it has to be
        // taken over explicitly before the frame runs.
        rotator->UpdateAxis();
        // A long frame still turns by one step only.
        Engine::Tick(0.1f);
        // Angle gives only the size of the turn. Its direction is checked separately below, and
        // only for a real rotation, since an identity rotation has no meaningful axis.
        const float angle = Quaternion::Angle(Quaternion::identity, renderer->transform()->localRotation());
        EXPECT_NEAR(angle, c.expectedDegrees, 0.05f) << int(c.axis) << " visible " << c.visible;
        if (c.expectedDegrees > 0.0f) {
            Vector3 axis;
            float degrees = 0.0f;
            renderer->transform()->localRotation().ToAngleAxis(degrees, axis);
            // A dot product of 1 requires the same axis and the same sense; a turn the wrong way
            // round would give -1.
            EXPECT_NEAR(Vector3::Dot(axis, Transformer::GetAxisValue(c.axis)), 1.0f, 1e-3f);
        }
        GameObject::DestroyImmediate(renderer->gameObject());
    }
}

// ---- Transformers ------------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, MovingEntryBobsAlongTheVerticalWithTheDefaultStrengthAndPeriod) {
    const Ref<MeshRenderer> renderer = Prop("Buoy");
    renderer->transform()->SetLocalPosition({1, 2, 3});
    const Ref<Transformer> transformer = renderer->gameObject()->AddComponent<Transformer>();
    Transformer::TransformerData entry;
    entry.renderer = renderer;
    entry.move = true;
    transformer->renderers.push_back(entry);
    // The entry was added after the component, so Initialize is called here to pick it up and
    // record the start pose that the bobbing is measured from.
    transformer->Initialize();

    const float pi = std::numbers::pi_v<float>;
    // About 1.047 s. The default strength shows in the next check: 2 + 0.2 x 1 = 2.2.
    const float peak = pi / 2.0f / 1.5f;  // |sin(1.5 t)| is 1
    transformer->Step(peak);
    EXPECT_NEAR(renderer->transform()->localPosition().y, 2.2f, 1e-4f);
    EXPECT_NEAR(renderer->transform()->localPosition().x, 1.0f, 1e-6f);
    // Step takes an absolute time, not a delta. Here 1.5 x 3.14 is 3 pi / 2, where the sine is -1
    // and its absolute value is 1 again, so the prop is back at the top and not below its start.
    transformer->Step(peak + 2.0944f);  // one period later (pi / 1.5, about 2.09 s)
    EXPECT_NEAR(renderer->transform()->localPosition().y, 2.2f, 1e-3f);
    // Goes back in time, from about 3.14 s to 2.09 s, where the sine is zero. The height must
    // therefore be computed from the time and the start pose, not accumulated from step to step.
    transformer->Step(pi / 1.5f);
    EXPECT_NEAR(renderer->transform()->localPosition().y, 2.0f, 1e-3f);

    renderer->SetVisibleByBackend(false);
    // A drawn entry would rise to 2.2 at this time.
    transformer->Step(peak);
    EXPECT_NEAR(renderer->transform()->localPosition().y, 2.0f, 1e-3f) << "an undrawn entry stays put";
}

TEST_F(AnimatedPropsTest, TransformerColoursThroughTheBlockAndRestoresThePosesOfMotionsSwitchedOff) {
    const Ref<MeshRenderer> renderer = Prop("Sign");
    renderer->transform()->SetLocalScale({2, 2, 2});
    const Ref<Transformer> transformer = renderer->gameObject()->AddComponent<Transformer>();
    Transformer::TransformerData entry;
    entry.renderer = renderer;
    entry.recolor = true;
    entry.scale = true;
    entry.rotate = true;
    entry.rotationAxis = Utils::EngineAxis::Z;
    transformer->renderers.push_back(entry);
    transformer->Initialize();
    // Red is in the block straight after Initialize, before the first Step.
    ExpectColor(BlockColor(renderer, "_Color"), Color(1, 0, 0, 1));

    transformer->Step(std::numbers::pi_v<float> / 2.0f / 1.5f);
    // At the peak the scale is 0.25 above its start value of 2. The rotation below is only checked
    // to have moved, not for an exact angle.
    EXPECT_NEAR(renderer->transform()->localScale().x, 2.25f, 1e-4f);
    EXPECT_GT(Quaternion::Angle(Quaternion::identity, renderer->transform()->localRotation()), 1.0f);

    // Switching everything off and initialising again puts the first pose and colour back.
    Transformer::TransformerData& stored = transformer->renderers.front();
    // The flags are changed through a reference into the list; push_back took a copy, so editing
    // the local entry would have no effect.
    stored.recolor = stored.scale = stored.rotate = false;
    transformer->Initialize();
    // At the second Initialize the sign stood at scale 2.25 and was turned, so the call must
    // restore the pose saved the first time and not record the current one as the new start.
    EXPECT_EQ(renderer->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, renderer->transform()->localRotation()), 0.0f, 1e-3f);
    ExpectColor(BlockColor(renderer, "_Color"), Color(1, 1, 1, 1));
}

TEST_F(AnimatedPropsTest, TransformerStepsFromTheFrameLoopOnGameTime) {
    const Ref<MeshRenderer> renderer = Prop("Bob");
    const Ref<Transformer> transformer = renderer->gameObject()->AddComponent<Transformer>();
    Transformer::TransformerData entry;
    entry.renderer = renderer;
    entry.move = true;
    transformer->renderers.push_back(entry);
    transformer->Initialize();
    // Step is not called here. After 30 frames, about 0.5 s, the height should be near 0.2 x
    // sin(0.75), or 0.14, which lies between the bounds below.
    Frames(30);
    EXPECT_GT(Time::time(), 0.4f);
    EXPECT_GT(renderer->transform()->localPosition().y, 0.0f);
    EXPECT_LE(renderer->transform()->localPosition().y, 0.2f + 1e-5f);
}

// ---- Graffiti ----------------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, GraffitiTakesItsColourAndOpacityFromItsName) {
    struct Case {
        const char* name;
        bool tinted;
        Color expected;
    };
    // The tint is six hex digits after '#', in either case, with an optional '_' and an opacity in
    // percent; '*' ends it. FF8000_50 gives green 0x80 = 128, so 128/255, and alpha 0.5. An
    // unreadable opacity leaves alpha at 1, while a missing '#', bad hex digits or an empty code
    // leave the renderer untinted.
    const Case cases[] = {
        {"Wall#FF8000_50*Left", true, Color(1, 128.0f / 255.0f, 0, 0.5f)},
        {"Wall#00FF00*", true, Color(0, 1, 0, 1)},
        {"Wall#00ff00", true, Color(0, 1, 0, 1)},
        {"Wall#0000FF_x*", true, Color(0, 0, 1, 1)},
        {"Wall#0000FF_25", true, Color(0, 0, 1, 0.25f)},
        {"Wall FF8000_50", false, {}},
        {"Wall#GG8000_50*", false, {}},
        {"Wall#*", false, {}},
    };
    for (const Case& c : cases) {
        const Ref<GameObject> holder = GameObject::Create("Holder");
        // Keeps the component from waking until it sits on its named renderer; the colour is then
        // expected at once, without running a frame.
        holder->SetActive(false);
        const Ref<MeshRenderer> renderer = Prop(c.name, true, holder->transform());
        renderer->gameObject()->AddComponent<GraffitiColorer>();
        holder->SetActive(true);
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        // Tests for the property itself, so that a name without a valid colour is told apart from
        // one that wrote some default colour.
        EXPECT_EQ(block.HasProperty("_Graffiti_Color"), c.tinted) << c.name;
        if (c.tinted) ExpectColor(block.GetColor("_Graffiti_Color"), c.expected);
        GameObject::DestroyImmediate(holder);
    }
}

// ---- Street lamps ------------------------------------------------------------------------------

class StreetLampTest : public AnimatedPropsTest {
protected:
    // A lamp with a container, a point light, a bulb, a flare, a beam and a decal; its fields are
    // set before it wakes.
    Ref<LightTriggerer> Lamp(std::vector<LightTriggerer::ColorData> colors,
                             const std::string& selected = "Orange", bool alwaysOn = false) {
        const Ref<GameObject> lamp = GameObject::Create("Lamp");
        lamp->SetActive(false);
        const Ref<LightTriggerer> lights = lamp->AddComponent<LightTriggerer>();
        lights->colors = std::move(colors);
        lights->selectedColor = selected;
        lights->alwaysOn = alwaysOn;
        lights->container = GameObject::Create("Container", lamp->transform());
        // The container and the near and far parts start hidden, so a test that finds one active
        // knows the lamp switched it on.
        lights->container->SetActive(false);
        const Ref<GameObject> light = GameObject::Create("Light", lights->container->transform());
        lights->pointLight = light->AddComponent<Light>();
        lights->bulb = Prop("Bulb", true, lights->container->transform());
        lights->flare = Prop("Flare", true, lights->container->transform());
        lights->beam = Prop("Beam", true, lights->container->transform());
        lights->decal = Prop("Decal", true, lights->container->transform());
        lights->showWhenClose = GameObject::Create("Close", lamp->transform());
        lights->showWhenClose->SetActive(false);
        lights->showWhenFar = GameObject::Create("Far", lamp->transform());
        lights->showWhenFar->SetActive(false);
        // Waking applies the colours and the light settings, which is why tests can check them
        // right after this helper returns.
        lamp->SetActive(true);
        return lights;
    }
    // Puts the same colour in all six slots, so a test need not know which slot feeds which part
    // of the lamp.
    static LightTriggerer::ColorData Set(const std::string& name, Color color) {
        return {name, color, color, color, color, color, color};
    }
};

TEST_F(StreetLampTest, LampLightsWithinTwoSecondsOfNightAndAlwaysOnLampsByDay) {
    const Ref<WorldBuilder> builder = MakeBuilder();
    const Ref<LightTriggerer> night = Lamp({Set("Orange", Color(1, 0.5f, 0))});
    const Ref<LightTriggerer> always = Lamp({Set("Orange", Color(1, 0.5f, 0))}, "Orange", true);
    Frames(130);  // past the first 2 s step, by day
    EXPECT_FALSE(night->container->activeSelf());
    EXPECT_TRUE(always->container->activeSelf());

    builder->enableNightMode = true;
    // One frame more than 2 s, so at least one of the lamp's steps falls inside the wait wherever
    // in its cycle the mode was switched.
    Frames(121);
    EXPECT_TRUE(night->container->activeSelf()) << "lit at the next 2 s step";
    builder->enableNightMode = false;
    Frames(121);
    EXPECT_FALSE(night->container->activeSelf());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(StreetLampTest, LampTakesTheNamedColourSetOrElseTheFirst) {
    const Color orange(1, 0.5f, 0), white(1, 1, 1);
    const Ref<LightTriggerer> named = Lamp({Set("Orange", orange), Set("White", white)}, "White");
    ExpectColor(named->pointLight->color, white);
    ExpectColor(BlockColor(named->bulb, "_BaseColor"), white);
    ExpectColor(BlockColor(named->beam, "_Color"), white);

    const Ref<LightTriggerer> unknown = Lamp({Set("Orange", orange), Set("White", white)}, "Purple");
    ExpectColor(unknown->pointLight->color, orange);
    ExpectColor(BlockColor(unknown->flare, "_BaseColor"), orange);
    MaterialPropertyBlock decal;
    unknown->decal->GetPropertyBlock(decal);
    ExpectColor(decal.GetColor("_Color"), orange);
    // The decal's stencil reference is checked only as a range, from 2 up to but not including
    // 100.
    EXPECT_GE(decal.GetInt("_StencilRef"), 2);
    EXPECT_LT(decal.GetInt("_StencilRef"), 100);
}

TEST_F(StreetLampTest, LampWithoutColourSetsLogsOnceAndKeepsItsTemplateColours) {
    const Ref<LightTriggerer> lamp = Lamp({});
    EXPECT_EQ(ErrorsContaining("no colour sets"), 1);
    ExpectColor(lamp->pointLight->color, Color(1, 1, 1, 1));
    EXPECT_FALSE(lamp->bulb->HasPropertyBlock());
    MakeBuilder()->enableNightMode = true;
    Frames(130);
    EXPECT_TRUE(lamp->container->activeSelf()) << "it still lights at night";
    // Lighting up and later steps must not log the error again.
    EXPECT_EQ(ErrorsContaining("no colour sets"), 1);
}

TEST_F(StreetLampTest, LightSettingsSwitchTheRealLightBeamAndDecal) {
    // The settings must be stored before the lamp is built, because it reads them on waking; after
    // the later change Initialize applies them again.
    Prefs::SetDynamicLights(0);
    Prefs::SetPostProcessing(0);
    const Ref<LightTriggerer> lamp = Lamp({Set("Orange", Color(1, 0.5f, 0))});
    EXPECT_FALSE(lamp->pointLight->gameObject()->activeSelf());
    EXPECT_FALSE(lamp->beam->gameObject()->activeSelf());
    EXPECT_FALSE(lamp->decal->gameObject()->activeSelf());
    Prefs::SetDynamicLights(1);
    Prefs::SetPostProcessing(1);
    lamp->Initialize();
    EXPECT_TRUE(lamp->pointLight->gameObject()->activeSelf());
    EXPECT_TRUE(lamp->decal->gameObject()->activeSelf());
}

TEST_F(StreetLampTest, TruckTriggersShowTheNearAndFarParts) {
    for (const bool allowClose : {true, false}) {
        const Ref<LightTriggerer> lamp = Lamp({Set("Orange", Color(1, 0.5f, 0))});
        lamp->allowCloseByLights = allowClose;
        const Ref<Physics::Collider> close = Truck("Player");
        // The collider's object name selects the part: this one drives showWhenClose and the Long
        // one showWhenFar. The handlers are called directly, so no physics step is needed.
        close->gameObject()->SetName("ActivateTriggers");
        const Ref<Physics::Collider> far = Truck("Player");
        far->gameObject()->SetName("ActivateTriggersLong");
        lamp->OnTriggerEnter(close);
        lamp->OnTriggerEnter(far);
        // allowCloseByLights holds back the near part only; the far part must appear in both
        // passes.
        EXPECT_EQ(lamp->showWhenClose->activeSelf(), allowClose);
        EXPECT_TRUE(lamp->showWhenFar->activeSelf());
        lamp->OnTriggerExit(close);
        lamp->OnTriggerExit(far);
        EXPECT_FALSE(lamp->showWhenClose->activeSelf());
        EXPECT_FALSE(lamp->showWhenFar->activeSelf());
    }
}

// ---- Route markers -----------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, MarkerShowsItsCylinderOnlyFarFromTheCameraAndGrowsWithDistance) {
    const Ref<GameObject> camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    struct Case {
        float metres;
        bool cylinderShown;
    };
    // The camera is never moved from the origin, so the marker's z is its distance; the two cases
    // lie on either side of the point where the cylinder appears.
    for (const Case c : {Case{20.0f, false}, Case{100.0f, true}}) {
        const Ref<GameObject> marker = GameObject::Create("Marker");
        marker->SetActive(false);
        marker->transform()->SetPosition({0, 0, c.metres});
        const Ref<GameObject> cylinder = GameObject::Create("Cylinder", marker->transform());
        cylinder->transform()->SetLocalScale({1, 2, 1});
        const Ref<GameObject> sprite = GameObject::Create("Sprite", marker->transform());
        const Ref<MarkerController> controller = marker->AddComponent<MarkerController>();
        controller->cylinder = cylinder->transform();
        controller->spriteRenderer = sprite->AddComponent<SpriteRenderer>();
        marker->SetActive(true);
        Frames(3);
        // The controller stores a quarter of the distance in metres: 20 m gives 5 and 100 m gives
        // 25.
        const float d = c.metres * 0.25f;
        EXPECT_NEAR(controller->distanceBetweenPlayer, d, 1e-3f);
        EXPECT_EQ(cylinder->activeSelf(), c.cylinderShown) << c.metres << " m";
        // The cylinder's own height of 2 is added to d, giving 7 and 27. It is scaled even at 20
        // m, where it is hidden.
        EXPECT_NEAR(cylinder->transform()->localScale().y, 2.0f + d, 1e-3f);
        EXPECT_NEAR(sprite->transform()->localScale().x, 0.025f * d, 1e-5f);
        EXPECT_NEAR(sprite->transform()->localPosition().y, d + 1.0f, 1e-3f) << "no sprite: no height";
    }
}

// ---- Chaser lights ------------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, StepperLightsNeighbouringStepsOneSecondApartEachForOneSecondInTwo) {
    const Ref<GameObject> chaser = GameObject::Create("Chaser");
    chaser->SetActive(false);
    const Ref<ObjectStepper> stepper = chaser->AddComponent<ObjectStepper>();
    std::vector<Ref<GameObject>> bulbs;
    for (int i = 0; i < 2; ++i) {
        bulbs.push_back(GameObject::Create("Bulb" + std::to_string(i), chaser->transform()));
        // The key is the step's place in the sequence, and its value is the list of objects lit
        // together in that step.
        stepper->steps.Set(i, {bulbs.back()});
    }
    chaser->SetActive(true);
    // Sampled mid-way through each second: step 0 lights in the first, step 1 in the second.
    const bool expected[][2] = {{true, false}, {false, true}, {true, false}, {false, true}};
    // Half a second of offset puts the samples at 0.5, 1.5, 2.5 and 3.5 s, well away from the
    // switches, so a frame of drift does not matter.
    Frames(30);
    for (const auto& lit : expected) {
        EXPECT_EQ(bulbs[0]->activeSelf(), lit[0]) << Time::time();
        EXPECT_EQ(bulbs[1]->activeSelf(), lit[1]) << Time::time();
        Frames(60);
    }
}

TEST_F(AnimatedPropsTest, StepperWithAMissingEntryStaysOff) {
    const Ref<GameObject> chaser = GameObject::Create("Chaser");
    chaser->SetActive(false);
    const Ref<Stepper> stepper = chaser->AddComponent<Stepper>();
    const Ref<MeshRenderer> first = Prop("Lamp0", true, chaser->transform());
    const Ref<MeshRenderer> gone = Prop("Lamp1", true, chaser->transform());
    stepper->steps.Set(0, {first});
    stepper->steps.Set(1, {gone});
    // Destroyed after it was registered and before the chaser wakes, so the step list holds a
    // reference to a dead renderer from the start.
    GameObject::DestroyImmediate(gone->gameObject());
    chaser->SetActive(true);
    Frames(150);
    EXPECT_EQ(stepper->runningSteps(), 0);
    EXPECT_FALSE(first->enabled()) << "switched off by the pass that found the missing entry";
}

// ---- Fireworks ----------------------------------------------------------------------------------

TEST_F(AnimatedPropsTest, FireworksBurstForTheirOnTimeAndRestForTheirOffTime) {
    const Ref<GameObject> rocket = GameObject::Create("Firework");
    const Ref<ParticleSystem> particles = rocket->AddComponent<ParticleSystem>();
    const Ref<FireworkSpawner> spawner = rocket->AddComponent<FireworkSpawner>();
    // Set before the first frame runs, so the first burst already uses these values: on from 0 to
    // 1 s, off until 1.5 s, then on until 2.5 s.
    spawner->rate = 30.0f;
    spawner->onTime = 1.0f;
    spawner->offTime = 0.5f;
    Frames(30);  // started, half-way through the burst
    EXPECT_TRUE(spawner->isRunning());
    EXPECT_EQ(particles->emission.rateOverTime.constant, 30.0f);
    Frames(45);  // 1.25 s: resting
    EXPECT_EQ(particles->emission.rateOverTime.constant, 0.0f);
    Frames(30);  // 1.75 s: the next burst
    EXPECT_EQ(particles->emission.rateOverTime.constant, 30.0f);

    spawner->rate = 5.0f;
    // Called during the second burst; the new rate must show at once, with no frame run in
    // between.
    spawner->Restart();
    EXPECT_EQ(particles->emission.rateOverTime.constant, 5.0f) << "new settings start a new burst";
}

}  // namespace
}  // namespace Orvex::WorldTesting
