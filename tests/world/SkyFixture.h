/*
 * Builds the scene that the sky tests share and keeps its values simple enough to check formulas
 * by hand. SetUp registers the road shaders and makes the game manager; MakeSky then assembles the
 * sky on an inactive object, flattens its curves, applies the test's changes and activates it.
 * MakeTruck, Couple and AddRainTemplates add what rain needs, and a test calls them before it
 * starts the rain. The pieces meet in the game manager, which holds both the current truck and the
 * sky.
 */
#pragma once
// A "SkyDome" with its clock, dome and sky values over flat curves, the road shaders, a game
// manager, and on demand a truck, a trailer and the rain templates.
#include <string>

#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "game/GameManager.h"
#include "tests/world/WorldFixture.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/SkyValues.h"

namespace Orvex::WorldTesting {

using Condition = SkyValues::Condition;

class SkyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A static switch, so TearDown sets it back for the tests that follow.
        GameManager::SetLogSwitchOverridden(true);
        // RoadMaterial looks its shader up by name, so a name has to be registered here before a
        // test can ask for it.
        for (const char* name :
             {"Orvex/RoadDry", "Orvex/RoadDryTransparent", "Orvex/RoadTransition",
              "Orvex/RoadTransitionNoRef", "Orvex/RoadTransitionTransparent",
              "Orvex/RoadTransitionTransparentNoRef", "Orvex/RoadWet", "Orvex/RoadWetNoRef",
              "Orvex/RoadWetTransparent", "Orvex/RoadWetTransparentNoRef"})
            Shader::Register({name, 2000, {}});
        manager = GameObject::Create("Game Manager")->AddComponent<GameManager>();
        // A fixed seed makes the draws from Random the same in each run.
        Random::InitState(7);
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        WorldTest::TearDown();
    }

    // The sky's object, built inactive so that `configure` runs before the sky wakes.
    template <class F>
    Ref<SkyValues> MakeSky(float hour, F configure) {
        skyObject = GameObject::Create("SkyDome");
        skyObject->SetActive(false);
        GameObject::Create("Light", skyObject->transform())->AddComponent<Light>();
        clock = skyObject->AddComponent<ProceduralSky::SkyTime>();
        clock->hour = hour;
        // The clock stands still at the given hour, so a test can run frames without drifting from
        // day into night.
        clock->progressTime = false;
        dome = skyObject->AddComponent<ProceduralSky::SkyDome>();
        const Ref<SkyValues> sky = skyObject->AddComponent<SkyValues>();
        // The flat curves and the weather table come before configure, so a test's own value
        // replaces them. In the other order a curve set by configure would be flattened again.
        Flatten(*sky);
        sky->weatherContitions = {
            {Condition::Clear, 4}, {Condition::Rainy, 2}, {Condition::Cloudy, 2}, {Condition::Foggy, 1}};
        configure(*sky);
        // Needs a living game manager, so a test that calls ResetEngine makes a new one before it
        // calls MakeSky. The link is set before activation, so the sky can be found through the
        // manager from its first moment.
        manager->skyValues = sky;
        skyObject->SetActive(true);
        return sky;
    }
    // Noon, with nothing changed on top of the flat curves.
    Ref<SkyValues> MakeSky(float hour = 12.0f) {
        return MakeSky(hour, [](SkyValues&) {});
    }

    // Every curve of the sky flat at a plain value, so each formula reads directly.
    static void Flatten(SkyValues& sky) {
        // Keys at 0 and 24 span the whole day, so the hour a test picks does not alter the value.
        const auto flat = [](float value) { return AnimationCurve::Constant(0.0f, 24.0f, value); };
        sky.weatherChangeCurve = flat(1.0f);
        // A factor of 1 drops out of a product, which leaves the input that the test varies. The
        // list is kept by hand: a curve that is not named here keeps the value SkyValues gives it.
        for (AnimationCurve* curve : {&sky.ray,
                                      &sky.mie,
                                      &sky.rayNoPP,
                                      &sky.mieNoPP,
                                      &sky.brightness,
                                      &sky.contrast,
                                      &sky.reflection,
                                      &sky.truckReflection,
                                      &sky.truckReflectionNoPP,
                                      &sky.rainAmbientMultiplier,
                                      &sky.lightIntensity,
                                      &sky.ambientMultiplier,
                                      &sky.planarReflection,
                                      &sky.puddleReflection,
                                      &sky.roadReflection,
                                      &sky.roadAmbient,
                                      &sky.roadAmbientRain,
                                      &sky.roadSmoothness,
                                      &sky.terrainOcclusionValue,
                                      &sky.unlitTreeMultiplier,
                                      &sky.unlitDecalMultiplier,
                                      &sky.lightMapAmbient})
            *curve = flat(1.0f);
        // This curve is held at 0, unlike the others, so anything multiplied by it vanishes.
        sky.lightVisibilityMultiplier = flat(0.0f);
    }

    Ref<Material> RoadMaterial(const char* shader, const char* name = "Road") {
        return Material::Create(Shader::Find(shader), name);
    }

    // A truck with the children the rain rig uses (each can be left out), as the current player.
    Ref<VehicleController> MakeTruck(bool wipers = true, bool front = true, bool side = true) {
        // The tree is Wipers with Left and Right, and Interior / RainLow with the two windows. The
        // children are in place before the controller is added. A part that is left out is
        // reported by its name, so renaming a node here breaks the rain tests.
        const Ref<GameObject> root = GameObject::Create("Truck");
        if (wipers) {
            const Ref<GameObject> w = GameObject::Create("Wipers", root->transform());
            GameObject::Create("Left", w->transform())->AddComponent<MeshRenderer>();
            GameObject::Create("Right", w->transform())->AddComponent<MeshRenderer>();
        }
        // Made even when both windows are left out, so a test can take away a window and leave the
        // path to it intact.
        const Ref<GameObject> low =
            GameObject::Create("RainLow", GameObject::Create("Interior", root->transform())->transform());
        if (front) Window(low, "WindowsFront", "RainFront");
        if (side) Window(low, "WindowsSide", "RainSide");
        const Ref<VehicleController> truck = root->AddComponent<VehicleController>();
        manager->currentPlayer = truck;
        return truck;
    }
    static void Window(const Ref<GameObject>& parent, const char* name, const char* material) {
        const Ref<MeshRenderer> renderer =
            GameObject::Create(name, parent->transform())->AddComponent<MeshRenderer>();
        // The material has no shader. It is there to carry a name and to store the values that
        // rain writes, which tests read back.
        renderer->SetSharedMaterial(Material::Create({}, material));
    }
    Ref<TrailerController> Couple(const Ref<VehicleController>& truck) {
        const Ref<GameObject> trailer = GameObject::Create("Trailer");
        // Coupling here is the bare reference: no joint and no placement. Call it before the rain
        // starts if the trailer should get spray.
        truck->trailerController = trailer->AddComponent<TrailerController>();
        return truck->trailerController;
    }

    // "Misc" and the rain templates: the rain system with its drop emitters, the tyre spray and
    // the puddles.
    void AddRainTemplates() {
        // The rain system is expected as a child of this object, so it must exist before rain
        // starts. Tests that call ResetEngine call this method again for each case.
        GameObject::Create("Misc");
        // The explicit json::array matters: a bare brace list whose items are all pairs starting
        // with a string is read as an object. A node given only a name becomes a Transform without
        // children.
        const auto node = [](const char* name, json components = json::array({{{"type", "Transform"}}}),
                             json children = json::array()) {
            return json{{"name", name}, {"components", components}, {"children", children}};
        };
        const json emitter = json::array({{{"type", "Transform"}}, {{"type", "ParticleSystem"}}});
        // The child names are fixed: tests reach emitters by path, for example
        // RainDrops/ParticleFrontTrail.
        AddTemplate(
            "Misc/RainSystem",
            node("RainSystem", json::array({{{"type", "Transform"}}, {{"type", "ProceduralSky.RainEffect"}}}),
                 json::array(
                     {node("Rain", emitter),
                      node("RainDrops", json::array({{{"type", "Transform"}}}),
                           json::array({node("ParticleFront", emitter), node("ParticleFrontTrail", emitter),
                                        node("ParticleFrontBig", emitter), node("ParticleSide", emitter),
                                        node("ParticleSideTrail", emitter)}))})));
        AddTemplate(
            "Misc/RainParticles/Tire",
            node("Tire", json::array({{{"type", "Transform"}}}),
                 json::array({node("Left", emitter), node("Right", emitter), node("Mist", emitter)})));
        AddTemplate("Misc/RainParticles/Puddles",
                    node("Puddles", json::array({{{"type", "Transform"}}}),
                         json::array({node("Puddles", emitter), node("Splash", emitter)})));
    }

    // Frames of a fixed 1/60 s.
    static void Seconds(float seconds) { Frames(int(seconds * 60.0f + 0.5f)); }

    // Tests that call ResetEngine assign a new one here, since MakeTruck and MakeSky both write to
    // it.
    Ref<GameManager> manager;
    Ref<GameObject> skyObject;
    Ref<ProceduralSky::SkyTime> clock;
    Ref<ProceduralSky::SkyDome> dome;
};

}  // namespace Orvex::WorldTesting
