/*
 * Checks the procedural sky from clock to picture: how the hour advances, where that puts the sun,
 * and how a tick carries the result to the directional light, the ambient and fog colours and the
 * skybox material. A separate test covers the rain effect's control of its particle emitters. Most
 * dome tests build a small scene with a stopped clock, change public fields, tick the engine and
 * read the outcome. Engine and render settings are global, so the fixture resets the engine around
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"

using namespace ProceduralSky;

class Sky : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // A dome with its clock (stopped at `hour`), its child light and a skybox material.
    Ref<SkyDome> MakeDome(float hour) {
        const Ref<GameObject> root = GameObject::Create("SkyDome");
        const Ref<GameObject> child = GameObject::Create("Light");
        // The light hangs below the dome's object and is never assigned to it; the tests that read
        // `dome->light` rely on the dome finding it there, as they do for the clock.
        child->transform()->SetParent(root->transform());
        child->AddComponent<Light>();
        const Ref<SkyTime> clock = root->AddComponent<SkyTime>();
        clock->hour = hour;
        // Stopped, so ticks refresh the sky without moving the hour a test has set.
        clock->progressTime = false;
        const Ref<SkyDome> dome = root->AddComponent<SkyDome>();
        dome->skyboxMaterial = Material::Create({}, "Sky");
        return dome;
    }
    // The spread between the strongest and weakest channel, not divided by the strongest. Any grey
    // gives 0, and (0.2, 0.5, 0.9) gives 0.7.
    static float Saturation(Color c) {
        return Mathf::Max(c.r, Mathf::Max(c.g, c.b)) - Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    }
    // The weights add up to 1, so white has luminance 1 and the limits in the tests read as
    // fractions of white.
    static float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

TEST_F(Sky, ClockAdvancesByDayLengthAndWrapsAtMidnight) {
    struct Case {
        float hour, dayMinutes, seconds;
        bool running;
        float expected;
        const char* why;
    };
    // Hours gained are 24 * seconds / (60 * dayMinutes). In the third case half a minute of a
    // 48-minute day is 0.25 h, and in the second 23.5 + 1 = 24.5 becomes 0.5.
    const Case cases[] = {
        {12.0f, 24.0f, 60.0f, true, 13.0f, "a 24-minute day runs an hour per minute"},
        {23.5f, 24.0f, 60.0f, true, 0.5f, "the hour wraps at 24"},
        {6.0f, 48.0f, 30.0f, true, 6.25f, "a longer day runs slower"},
        {6.0f, 24.0f, 60.0f, false, 6.0f, "a stopped clock holds its hour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<SkyTime> clock = GameObject::Create("Clock")->AddComponent<SkyTime>();
        clock->hour = c.hour;
        clock->dayLengthMinutes = c.dayMinutes;
        clock->progressTime = c.running;
        // A hundred small steps put the midnight wrap in the middle of the run; the tolerance
        // below absorbs the rounding they add up.
        for (int i = 0; i < 100; ++i) clock->Advance(c.seconds / 100.0f);
        EXPECT_NEAR(clock->hour, c.expected, 1e-3f);
    }
}

TEST_F(Sky, TheSunRisesAtSixPeaksAtNoonAndSetsAtSix) {
    const float lat = 30.0f;
    EXPECT_NEAR(SkyDome::SunDirection(6.0f, lat).y, 0.0f, 1e-5f);
    EXPECT_NEAR(SkyDome::SunDirection(18.0f, lat).y, 0.0f, 1e-5f);
    // At noon the height is the cosine of the latitude, cos 30° = 0.866. Midnight mirrors it at
    // -0.866, which is why -0.8 is a sufficient limit in the next check.
    EXPECT_NEAR(SkyDome::SunDirection(12.0f, lat).y, std::cos(lat * Mathf::Deg2Rad), 1e-5f);
    EXPECT_LT(SkyDome::SunDirection(0.0f, lat).y, -0.8f);
    EXPECT_GT(SkyDome::SunDirection(6.0f, lat).x, 0.99f);    // rises in the east
    EXPECT_LT(SkyDome::SunDirection(18.0f, lat).x, -0.99f);  // sets in the west
    // No half hour of the day may stand higher than noon, apart from a sliver for rounding.
    for (float h = 0.0f; h < 24.0f; h += 0.5f)
        EXPECT_LE(SkyDome::SunDirection(h, lat).y, SkyDome::SunDirection(12.0f, lat).y + 1e-6f) << h;

    struct Case {
        float hour;
        bool day;
    };
    // The switch is tested six minutes to either side of sunrise and sunset. isDay is asked
    // without a tick, so it has to answer for the clock's present hour.
    for (const Case c :
         {Case{5.9f, false}, Case{6.1f, true}, Case{17.9f, true}, Case{18.1f, false}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(MakeDome(c.hour)->isDay(), c.day);
    }
}

TEST_F(Sky, TheLightFollowsTheSunByDayAndTheMoonByNight) {
    const Ref<SkyDome> dome = MakeDome(9.0f);
    dome->dayLightIntensity = 1.3f;
    dome->nightLightIntensity = 0.2f;
    dome->dayShadowStrength = 0.9f;
    dome->nightShadowStrength = 0.4f;
    Engine::Tick(0.02f);
    const Ref<Light> light = dome->light;
    ASSERT_TRUE(light);
    const Vector3 sun = SkyDome::SunDirection(9.0f, dome->latitude);
    // A light's forward axis is the way its rays travel, so it opposes the direction towards the
    // sun. A dot product of 0.999 allows about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(light->transform()->forward(), -sun), 0.999f);
    EXPECT_FLOAT_EQ(light->intensity, 1.3f);
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.9f);
    EXPECT_TRUE(RenderSettings::Values().sun == light);

    dome->time->hour = 22.0f;
    Engine::Tick(0.02f);
    // The moon stands opposite the sun, so it is above the horizon whenever the sun is below it.
    const Vector3 moon = -SkyDome::SunDirection(22.0f, dome->latitude);
    EXPECT_GT(moon.y, 0.0f);
    EXPECT_GT(Vector3::Dot(light->transform()->forward(), -moon), 0.999f);
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);
    EXPECT_FLOAT_EQ(light->shadowStrength, 0.4f);
}

TEST_F(Sky, IntervalsHoldTheLightAndAmbientBetweenUpdates) {
    const Ref<SkyDome> dome = MakeDome(10.0f);
    Engine::Tick(0.02f);  // start: both computed once
    dome->lightUpdateInterval = 1.0f;
    dome->ambientUpdateInterval = 1.0f;
    dome->dayLightIntensity = 0.5f;
    dome->dayAmbientMultiplier = 0.25f;
    // A copy, since the settings behind it are changed by the ticks that follow.
    const Color before = RenderSettings::Values().ambientSkyColor;
    // Ten ticks make 0.5 s, half the interval, so the light still has the intensity of the first
    // tick although the field has changed.
    for (int i = 0; i < 10; ++i) Engine::Tick(0.05f);
    EXPECT_FLOAT_EQ(dome->light->intensity, 1.0f) << "changed before its interval";
    EXPECT_EQ(RenderSettings::Values().ambientSkyColor, before);
    // Twelve more ticks bring the total to 1.1 s, past the interval, and the changed values take
    // effect.
    for (int i = 0; i < 12; ++i) Engine::Tick(0.05f);
    EXPECT_FLOAT_EQ(dome->light->intensity, 0.5f);
    EXPECT_NE(RenderSettings::Values().ambientSkyColor, before);
}

TEST_F(Sky, DayIsBlueBrighterAtTheHorizonNightIsDarkWeatherGreys) {
    const Ref<SkyDome> dome = MakeDome(12.0f);
    // The argument is the height of the sun, as SunDirection gives it in y: 0.85 is near noon,
    // -0.8 deep night.
    const SkyDome::Colors noon = dome->ComputeColors(0.85f);
    EXPECT_GT(noon.zenith.b, noon.zenith.r + 0.3f);
    EXPECT_GT(noon.zenith.b, noon.zenith.g);
    EXPECT_GT(Luminance(noon.horizon), Luminance(noon.zenith));

    const SkyDome::Colors night = dome->ComputeColors(-0.8f);
    EXPECT_LT(Luminance(night.zenith), 0.03f);
    EXPECT_LT(Luminance(night.horizon), 0.05f);

    dome->rain = 1.0f;
    const SkyDome::Colors rain = dome->ComputeColors(0.85f);
    EXPECT_LT(Saturation(rain.zenith), 0.2f * Saturation(noon.zenith));
    EXPECT_LT(Luminance(rain.zenith), Luminance(noon.zenith) + 0.05f);
    // Rain goes back to zero first, so that the loss of colour below is due to the clouds alone.
    dome->rain = 0.0f;
    dome->cloudCoverage = 1.0f;
    EXPECT_LT(Saturation(dome->ComputeColors(0.85f).zenith), 0.2f * Saturation(noon.zenith));
}

TEST_F(Sky, AmbientAndSkyboxCarryTheColoursAndTheMultiplier) {
    const Ref<SkyDome> dome = MakeDome(12.0f);
    dome->dayAmbientMultiplier = 0.5f;
    Engine::Tick(0.02f);
    // Repeats the calculation with the sun height of the dome's own hour and latitude, so the
    // result can be compared with what the tick stored.
    const SkyDome::Colors colors = dome->ComputeColors(SkyDome::SunDirection(12.0f, dome->latitude).y);
    const RenderSettingsState& settings = RenderSettings::Values();
    // The multiplier dims the two ambient colours; fog and sky tint take the computed colours
    // unscaled.
    EXPECT_NEAR(settings.ambientSkyColor.b, colors.zenith.b * 0.5f, 1e-5f);
    EXPECT_NEAR(settings.ambientEquatorColor.g, colors.horizon.g * 0.5f, 1e-5f);
    EXPECT_EQ(settings.fogColor, colors.horizon);
    EXPECT_TRUE(settings.skybox == dome->skyboxMaterial);
    EXPECT_EQ(dome->skyboxMaterial->GetColor("_SkyTint"), colors.zenith);
    EXPECT_GT(dome->skyboxMaterial->GetVector("_SunDirection").y, 0.8f);
}

TEST_F(Sky, RainEffectScalesItsEmittersFromTheirFullRate) {
    const Ref<GameObject> root = GameObject::Create("Rain");
    const Ref<GameObject> child = GameObject::Create("Drops");
    child->transform()->SetParent(root->transform());
    const Ref<ParticleSystem> drops = child->AddComponent<ParticleSystem>();
    drops->emission.rateOverTime = MinMaxCurve(400.0f);
    const Ref<RainEffect> rain = root->AddComponent<RainEffect>();
    rain->intensity = 0.25f;
    Engine::Tick(0.02f);
    EXPECT_FLOAT_EQ(drops->emission.rateOverTime.Evaluate(), 100.0f);
    // Going from 0.25 back to 1 must give 400 again. Scaling the current rate of 100 instead of
    // the remembered full rate would stay at 100.
    rain->intensity = 1.0f;
    Engine::Tick(0.02f);
    EXPECT_FLOAT_EQ(drops->emission.rateOverTime.Evaluate(), 400.0f);
    rain->intensity = 0.0f;
    Engine::Tick(0.02f);
    EXPECT_FLOAT_EQ(drops->emission.rateOverTime.Evaluate(), 0.0f);
}
