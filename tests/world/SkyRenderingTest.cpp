/*
 * Checks what a pass of the sky writes into road materials, rain windows, the dome, global shader
 * values and the fog. A test builds a sky with MakeSky, giving an hour and, where needed, a
 * callback that fills in fields, then changes an intensity, a flag or the clock and calls
 * SetRoadWetness or UpdateSkyValues itself. The results are read straight after the call, with no
 * frame in between. The dome, the clock and the handle to the sky's object belong to the fixture,
 * so a test that needs a second sky first destroys the object of the old one.
 */
#include "SkyFixture.h"
#include "engine/render/Animation.h"
#include "engine/render/RenderSettings.h"
#include "world/MapMaterials.h"

namespace Orvex::WorldTesting {

TEST_F(SkyTest, RoadWetnessFollowsTheRainAndSwitchesShaders) {
    const Ref<Material> road = RoadMaterial("Orvex/RoadDry");
    const Ref<SkyValues> sky = MakeSky(12.0f, [&](SkyValues& s) { s.roadMaterials = {road}; });
    struct Case {
        float rain, wetness;
        const char* shader;
        const char* why;
    };
    const Case cases[] = {
        {0.1f, 0.0f, "Orvex/RoadTransition", "dry at a light rain, in the transition shader"},
        {0.5f, 0.9f, "Orvex/RoadTransition", "wetter below full"},
        {0.5333f, 0.9999f, "Orvex/RoadTransition", "just short of a third above 0.2"},
        {0.53334f, 1.0f, "Orvex/RoadWet", "fully wet from a third above 0.2"},
        {0.3f, 0.3f, "Orvex/RoadTransition", "back to the transition shader"},
        {0.2f, 0.0f, "Orvex/RoadTransition", "dry again at 0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sky->SetRoadWetness(c.rain, false);
        EXPECT_NEAR(sky->wetness, c.wetness, 1e-4f);
        EXPECT_EQ(road->shader()->name(), c.shader);
        EXPECT_EQ(road->renderQueue(), 1999);
        // Tied to full wetness: the flag must drop again in the rows that follow the wet one, not
        // stay on once it was set.
        EXPECT_EQ(sky->isRainMaterialSet, c.wetness == 1.0f);
    }
}

// Both kinds of road sit in one list and go through the same calls, so the shader has to be picked
// per material. A transparent road keeps its suffix, and "NoRef" is added for either kind while
// realTimeReflection is off.
TEST_F(SkyTest, TransparentRoadsKeepTheirVariantAndQueue) {
    const Ref<Material> clear = RoadMaterial("Orvex/RoadDryTransparent");
    const Ref<Material> solid = RoadMaterial("Orvex/RoadDry");
    const Ref<SkyValues> sky = MakeSky(12.0f, [&](SkyValues& s) { s.roadMaterials = {clear, solid}; });
    struct Case {
        bool reflection;
        float rain;
        const char *transparent, *opaque;
    };
    const Case cases[] = {
        {true, 1.0f, "Orvex/RoadWetTransparent", "Orvex/RoadWet"},
        {true, 0.3f, "Orvex/RoadTransitionTransparent", "Orvex/RoadTransition"},
        {false, 1.0f, "Orvex/RoadWetTransparentNoRef", "Orvex/RoadWetNoRef"},
        {false, 0.3f, "Orvex/RoadTransitionTransparentNoRef", "Orvex/RoadTransitionNoRef"},
    };
    // Rain 1.0 gives 3 x 0.8 = 2.4, capped at 1, hence the wet shader; rain 0.3 gives 0.3, hence
    // the transition. The queues 2000 and 1999 must outlast each change of shader.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparent);
        sky->realTimeReflection = c.reflection;
        sky->SetRoadWetness(c.rain, false);
        EXPECT_EQ(clear->shader()->name(), c.transparent);
        EXPECT_EQ(solid->shader()->name(), c.opaque);
        EXPECT_EQ(clear->renderQueue(), 2000);
        EXPECT_EQ(solid->renderQueue(), 1999);
    }
    // Reflections are still off from the last row, yet the dry names carry no "NoRef".
    sky->SetDryShaderInstantly();
    EXPECT_EQ(clear->shader()->name(), "Orvex/RoadDryTransparent");
    EXPECT_EQ(solid->shader()->name(), "Orvex/RoadDry");
    EXPECT_EQ(clear->renderQueue(), 2000);
}

TEST_F(SkyTest, DryingShowsFullWetnessWhilePuddlesFadeAndTheWindscreenFollowsHeavyRain) {
    const Ref<Material> road = RoadMaterial("Orvex/RoadDry");
    const Ref<Material> front = Material::Create({}, "RainFront");
    const Ref<Material> side = Material::Create({}, "RainSide");
    const Ref<SkyValues> sky = MakeSky(12.0f, [&](SkyValues& s) {
        s.roadMaterials = {road};
        // The straight line from 0 to 1 returns its input, so the curve leaves the expected puddle
        // value unchanged.
        s.puddleReflection = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    });
    // The order matters: the first entry is checked as the windscreen, the second as a side
    // window, and their mist differs.
    sky->rainWindows = {front, side};
    sky->afterRain = true;
    // The level is 3 x (0.4 - 0.2) = 0.6. While afterRain is set the road still shows 1, and the
    // fading appears in the puddles, 0.4 x 0.6 = 0.24, and in the side mist, 0.1 x 0.6 = 0.06.
    sky->SetRoadWetness(0.4f, false);
    EXPECT_EQ(road->GetFloat("_Wetness"), 1.0f);
    EXPECT_NEAR(road->GetFloat("_Puddles"), 0.4f * 0.6f, 1e-5f);
    EXPECT_NEAR(side->GetFloat("_Mist"), 0.06f, 1e-5f);
    EXPECT_NEAR(front->GetFloat("_Mist"), 0.18f, 1e-5f);
    sky->afterRain = false;
    // The road is already fully wet here, but the windscreen has no drops yet at 0.7. At full rain
    // the expected 0.999 equals 3.33 x 0.3, the part of the rain above 0.7.
    sky->SetRoadWetness(0.7f, false);
    EXPECT_EQ(front->GetFloat("_Intensity"), 0.0f);
    sky->SetRoadWetness(1.0f, false);
    EXPECT_NEAR(front->GetFloat("_Intensity"), 0.999f, 1e-4f);
    EXPECT_EQ(side->GetFloat("_Mist"), 0.1f);
    EXPECT_EQ(front->GetFloat("_Mist"), 0.15f);
}

TEST_F(SkyTest, CloudAndMistBringTheFogIn) {
    const Ref<SkyValues> sky = MakeSky();
    sky->cloudIntensity = 1.0f;
    sky->UpdateSkyValues(false);
    EXPECT_EQ(RenderSettings::Values().fogEndDistance, 1000.0f);
    EXPECT_EQ(dome->cloudCoverage, 1.0f);
    // Cloud goes back to 0 first, so that the fog distance of 250 comes from the mist alone.
    sky->cloudIntensity = 0.0f;
    sky->UpdateSkyValues(false);
    EXPECT_EQ(RenderSettings::Values().fogEndDistance, 1200.0f);
    sky->mistIntensity = 1.0f;
    sky->UpdateSkyValues(false);
    EXPECT_EQ(RenderSettings::Values().fogEndDistance, 250.0f);
    EXPECT_NEAR(dome->fogginess, 0.98f, 1e-6f);
}

TEST_F(SkyTest, UnlitColoursDarkenMoreWhileTheRainChanges) {
    const Ref<SkyValues> sky = MakeSky();
    Frames(1);
    sky->rainIntensity = 1.0f;
    sky->UpdateSkyValues(false);
    EXPECT_NEAR(Shader::GetGlobalFloat("_UnlitColorRainMultiplier"), 0.7f, 1e-6f);
    // Same rain and no frame in between: the multiplier rises from 0.7 to 0.93 because this pass
    // finds the rain as the previous one left it.
    sky->UpdateSkyValues(false);
    EXPECT_NEAR(Shader::GetGlobalFloat("_UnlitColorRainMultiplier"), 0.93f, 1e-6f);
}

// The scene starts as day: a first pass at night switches to night, a first pass by day does
// nothing unless forced.
TEST_F(SkyTest, DayAndNightSwitchAtTheFirstNightPassOrWhenForced) {
    const Ref<GameObject> chunk = GameObject::Create("Chunk");
    const Ref<MapMaterials> looks = chunk->AddComponent<MapMaterials>();
    const Ref<GameObject> lamp = GameObject::Create("Lamp", chunk->transform());
    const Ref<GameObject> sun = GameObject::Create("Sunshade", chunk->transform());
    const Ref<GameObject> holder = GameObject::Create("Props", chunk->transform());
    const Ref<GameObject> prop = GameObject::Create("Windmill(Clone)", holder->transform());
    const Ref<Animation> spin = GameObject::Create("Blades", prop->transform())->AddComponent<Animation>();
    looks->nightObjects = {lamp};
    looks->dayObjects = {sun};
    // The list names the holder, while the Animation sits two levels further down, on a child of
    // the prop.
    looks->animObject = {holder->transform()};
    lamp->SetActive(false);
    // Both objects start switched off, so one that is active later was switched on by the sky.
    sun->SetActive(false);

    const Ref<SkyValues> sky = MakeSky(12.0f);
    EXPECT_FALSE(sun->activeSelf()) << "a first pass by day switches nothing";
    sky->UpdateSkyValues(true);
    EXPECT_TRUE(sun->activeSelf());
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(Shader::GetGlobalInt("_IsNight"), 0);

    clock->hour = 23.0f;
    sky->UpdateSkyValues(false);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(sun->activeSelf());
    EXPECT_FALSE(sky->isDaySet);
    EXPECT_EQ(Shader::GetGlobalInt("_IsNight"), 1);
    EXPECT_EQ(Shader::GetGlobalFloat("_LightMapMultiplier"), 1.0f);
    EXPECT_EQ(sky->headLightIntensity, -1.0f) << "the switch re-applies the lamp materials";
    EXPECT_FALSE(spin->isPlaying());

    // The map objects outlive the sky. The lamp is switched off by hand, so the new sky's first
    // pass must be what lights it.
    Object::DestroyImmediate(skyObject);
    lamp->SetActive(false);
    MakeSky(23.0f);
    EXPECT_TRUE(lamp->activeSelf()) << "a first pass at night switches to night";
}

TEST_F(SkyTest, WithoutPostProcessingTheNightAmbientIsDimmer) {
    const Ref<SkyValues> sky = MakeSky(23.0f, [](SkyValues& s) {
        // Constant curves give the same value at each hour, which leaves the post-processing
        // switch as the one difference between the two halves.
        s.ambientMultiplier = AnimationCurve::Constant(0.0f, 24.0f, 0.5f);
        s.brightness = AnimationCurve::Constant(0.0f, 24.0f, 0.2f);
    });
    sky->SetPostProcess(false);
    sky->UpdateSkyValues(false);
    EXPECT_FLOAT_EQ(dome->nightAmbientMultiplier, 0.3f);
    EXPECT_FLOAT_EQ(dome->moonHaloBrightness, 0.7f);
    EXPECT_EQ(dome->contrast, 1.0f);
    // Switching back must bring the brighter values in the next pass, so the dimming may not build
    // on values already dimmed.
    sky->SetPostProcess(true);
    sky->UpdateSkyValues(false);
    EXPECT_FLOAT_EQ(dome->nightAmbientMultiplier, 0.8f);
    EXPECT_FLOAT_EQ(dome->moonHaloBrightness, 3.5f);
}

}  // namespace Orvex::WorldTesting
