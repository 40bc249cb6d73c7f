/*
 * Times the sky's value pass when its inputs change and when they don't, direct writes of similar
 * values as a floor, and the dome's light and ambient work. Each benchmark builds its own Fixture,
 * which resets the engine, assembles a complete scene and runs one frame before the timed loop
 * begins. The loops then call the sky or dome directly instead of ticking the engine, so the rest
 * of a frame is not in the figures. Engine state is shared by the whole process, so two Fixtures
 * must not be alive at once.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "GameTypes.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "game/GameManager.h"
#include "world/MapMaterials.h"
#include "world/SkyValues.h"

namespace {

using namespace Orvex;

// Fixture registers each of these names after its engine reset. Its road materials start on the
// first one.
constexpr const char* RoadShaders[] = {"Orvex/RoadDry",
                                       "Orvex/RoadDryTransparent",
                                       "Orvex/RoadTransition",
                                       "Orvex/RoadTransitionNoRef",
                                       "Orvex/RoadTransitionTransparent",
                                       "Orvex/RoadTransitionTransparentNoRef",
                                       "Orvex/RoadWet",
                                       "Orvex/RoadWetNoRef",
                                       "Orvex/RoadWetTransparent",
                                       "Orvex/RoadWetTransparentNoRef"};

// The sky over 8 road materials, 4 terrain materials and 10 chunks' map material sets, with
// curves of a few keys as the scene gives them.
struct Fixture {
    // The sky and dome are components of the same object. The road and terrain materials are
    // shared between the chunks and the sky, so the pass and the direct writes touch the same
    // instances.
    Ref<SkyValues> sky;
    Ref<ProceduralSky::SkyDome> dome;
    std::vector<Ref<Material>> roads, terrain;

    Fixture() {
        // The library calls a benchmark function several times while it settles on an iteration
        // count, and each call builds a Fixture. Type registration happens only the first time, so
        // it has to outlive Engine::Reset.
        static bool registered = false;
        if (!registered) {
            Debug::SetEnabled(false);
            RegisterGameTypes();
            registered = true;
        }
        Engine::Reset();
        for (const char* name : RoadShaders) Shader::Register({name, 2000, {}});
        GameObject::Create("Game Manager")->AddComponent<GameManager>();
        // Shader::Find looks the shader up by name, so the registration loop has to come first.
        for (int i = 0; i < 8; ++i) roads.push_back(Material::Create(Shader::Find("Orvex/RoadDry"), "Road"));
        for (int i = 0; i < 4; ++i) terrain.push_back(Material::Create({}, "Terrain"));
        // Ten chunks share eight road and four terrain materials by remainder: chunk 9 gets road 1
        // and terrain 1, the same materials that chunk 1 has.
        for (int i = 0; i < 10; ++i) {
            const Ref<GameObject> chunk = GameObject::Create("Chunk");
            const Ref<MapMaterials> looks = chunk->AddComponent<MapMaterials>();
            looks->roadMaterials = {roads[std::size_t(i % 8)]};
            looks->terrainMaterials = {terrain[std::size_t(i % 4)]};
            looks->nightObjects = {GameObject::Create("Lamp", chunk->transform())};
            looks->dayObjects = {GameObject::Create("Sunshade", chunk->transform())};
        }
        const Ref<GameObject> object = GameObject::Create("SkyDome");
        // The object stays inactive while its components are added and their fields filled. It is
        // activated below, once the curves and material lists are complete.
        object->SetActive(false);
        GameObject::Create("Light", object->transform())->AddComponent<Light>();
        object->AddComponent<ProceduralSky::SkyTime>()->progressTime = false;
        dome = object->AddComponent<ProceduralSky::SkyDome>();
        dome->skyboxMaterial = Material::Create({}, "Sky");
        sky = object->AddComponent<SkyValues>();
        // Five keys, symmetrical around noon. For 0.3 and 1.0 they are 0.3, 0.65, 1.0, 0.65 and
        // 0.3, and the equal ends let midnight join up without a jump.
        const auto hours = [](float night, float noon) {
            AnimationCurve curve;
            for (const auto& [h, v] : {std::pair{0.0f, night},
                                       {6.0f, (night + noon) / 2},
                                       {12.0f, noon},
                                       {18.0f, (night + noon) / 2},
                                       {24.0f, night}})
                curve.AddKey(h, v);
            return curve;
        };
        for (AnimationCurve* c : {&sky->ray,
                                  &sky->mie,
                                  &sky->rayNoPP,
                                  &sky->mieNoPP,
                                  &sky->brightness,
                                  &sky->contrast,
                                  &sky->reflection,
                                  &sky->truckReflection,
                                  &sky->truckReflectionNoPP,
                                  &sky->rainAmbientMultiplier,
                                  &sky->lightIntensity,
                                  &sky->ambientMultiplier,
                                  &sky->roadAmbient,
                                  &sky->roadAmbientRain,
                                  &sky->roadSmoothness,
                                  &sky->terrainOcclusionValue,
                                  &sky->unlitTreeMultiplier,
                                  &sky->unlitDecalMultiplier,
                                  &sky->lightMapAmbient,
                                  &sky->lightVisibilityMultiplier})
            *c = hours(0.3f, 1.0f);
        // These three curves run from (0, 0) to (1, 1), so their input is a fraction and not an
        // hour of the day.
        for (AnimationCurve* c : {&sky->planarReflection, &sky->puddleReflection, &sky->roadReflection})
            *c = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        sky->weatherChangeCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        sky->weatherContitions = {{SkyValues::Condition::Clear, 1}};
        sky->roadMaterials = roads;
        sky->terrainMaterials = terrain;
        object->SetActive(true);
        // Assigned after activation, so it replaces whatever value activation may have left before
        // the first frame runs.
        sky->nextWeather = SkyValues::Condition::None;
        // One untimed frame, so that first-frame work does not fall into a benchmark's loop.
        Engine::Tick(1.0f / 60.0f);
    }
    // The body runs before the members are destroyed, so the Refs still exist while the engine is
    // reset.
    ~Fixture() { Engine::Reset(); }
};

// One pass with the three intensities changing a little each time (each of the cloud, mist and
// rain blocks runs).
void BM_PassWithEveryIntensityChanging(benchmark::State& state) {
    Fixture f;
    // As during a change toward rain: the road's wetness follows the rain at every pass.
    f.sky->nextWeather = SkyValues::Condition::Rainy;
    f.sky->weatherChancing = false;
    float t = 0.0f;
    for (auto _ : state) {
        // After the first climb from 0, t moves between about 0.1 and 0.9 in steps of 0.001, so
        // two successive passes never see the same value. At t = 0.4 the rain is 0.4, the cloud
        // 0.6 and the mist 0.2.
        t = t >= 0.9f ? 0.1f : t + 0.001f;
        f.sky->rainIntensity = t;
        f.sky->cloudIntensity = 1.0f - t;
        f.sky->mistIntensity = 0.5f * t;
        f.sky->UpdateSkyValues(false);
    }
}
BENCHMARK(BM_PassWithEveryIntensityChanging);

// The values such a pass writes (material values, globals, dome values, fog and reflection),
// written directly from constants: the floor the pass is measured against.
void BM_SameWritesMadeDirectly(benchmark::State& state) {
    Fixture f;
    ProceduralSky::SkyDome& dome = *f.dome;
    RenderSettingsState& settings = RenderSettings::Values();
    const char* globals[] = {"_RainIntensity",         "_DryOccsluson",         "_DrySmoothness",
                             "_WetRoadSmoothness",     "_DrySpecularIntensity", "_CubemapIntensity",
                             "_ColorCubemapIntensity", "_FresnelIntensity",     "_LightDirectionPower",
                             "_UnlitTreeMultiplier",   "_UnlitDecalMultiplier", "_UnlitColorRainMultiplier",
                             "_LightMapAmbient"};
    // Names are turned into ids once, before the loop, so that the floor holds the writes and no
    // string lookups.
    std::vector<int> ids;
    for (const char* name : globals) ids.push_back(Shader::PropertyToID(name));
    const int specular = Shader::PropertyToID("_Specular"), occlusion = Shader::PropertyToID("_Occlusion");
    const int wet = Shader::PropertyToID("_Wetness"), planar = Shader::PropertyToID("_PlanarReflection"),
              puddles = Shader::PropertyToID("_Puddles"),
              difference = Shader::PropertyToID("_PuddleDifference");
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= 0.9f ? 0.1f : t + 0.001f;
        // Writes go per material and not per chunk: 4 terrain materials with 2 values and 8 roads
        // with 4 make 40 material writes, followed by 13 globals.
        for (const Ref<Material>& m : f.terrain) {
            m->SetColor(specular, Color(t, t, t, 1.0f));
            m->SetFloat(occlusion, t);
        }
        for (const Ref<Material>& m : f.roads) {
            m->SetFloat(wet, t);
            m->SetFloat(planar, t);
            m->SetFloat(puddles, t);
            m->SetFloat(difference, t);
        }
        for (const int id : ids) Shader::SetGlobalFloat(id, t);
        // The chained assignments put the same t into 17 dome fields. A value newly written by the
        // sky pass belongs here too, or the floor falls behind it.
        dome.rayleighMultiplier = dome.mieMultiplier = dome.brightness = dome.contrast = t;
        dome.moonMeshBrightness = dome.moonHaloBrightness = dome.dayShadowStrength =
            dome.nightShadowStrength = t;
        dome.fogginess = dome.cloudAttenuation = dome.cloudCoverage = dome.cloudBrightness =
            dome.cloudColoring = t;
        dome.rain = dome.dayAmbientMultiplier = dome.dayLightIntensity = dome.nightLightIntensity = t;
        settings.fogEndDistance = 1000.0f * t;
        settings.reflectionIntensity = t;
        // Makes the compiler treat memory as observed here, so it cannot drop writes that the next
        // iteration overwrites.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SameWritesMadeDirectly);

// A pass where nothing has changed since the last one (the sky's once-per-second pass).
void BM_QuietPass(benchmark::State& state) {
    Fixture f;
    f.sky->rainIntensity = 0.3f;
    f.sky->cloudIntensity = 0.4f;
    // This untimed pass takes in the two new intensities, so the timed passes start with nothing
    // changed.
    f.sky->UpdateSkyValues(false);
    for (auto _ : state) f.sky->UpdateSkyValues(false);
}
BENCHMARK(BM_QuietPass);

// The dome recomputing its light and its ambient, as at intervals of 0.
void BM_DomeLightAndAmbient(benchmark::State& state) {
    Fixture f;
    float hour = 0.0f;
    for (auto _ : state) {
        // The hour moves by 0.1 at each iteration and returns to 0 once it reaches 23.9, so no
        // call repeats the previous hour. Calling both updates directly makes them run whatever
        // the dome's intervals are.
        hour = hour >= 23.9f ? 0.0f : hour + 0.1f;
        f.dome->time->hour = hour;
        f.dome->UpdateLight();
        f.dome->UpdateAmbient();
    }
}
BENCHMARK(BM_DomeLightAndAmbient);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
