/*
 * Drives the settings object from stored preferences and reads back what changed in the render
 * pipeline, quality values, camera, volume and recording game objects. A test first builds its
 * scene, with BuildWorld or the bare MakeInit, then writes Prefs, calls one setter or a whole
 * apply (Enabled, ReloadSettings), and compares. Pipeline and quality values are reached through
 * static accessors, so they carry over from one table row to the next; tests plant recognisable
 * values there to tell a write from a value left alone. The game objects log their calls in
 * vectors and counters, which grow over a test unless it clears them.
 */
#include "game/LoadSettings.h"

#include <cmath>
#include <limits>

#include "engine/render/QualitySettings.h"
#include "engine/runtime/Engine.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "tests/game/SettingsFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

class LoadSettingsTest : public SettingsWorldTest {};

// Runs UpdateResolution on three sets of preferences and recomputes bloom, scatter and culling
// independently. One call has to update all of them, because the bloom formula depends on render
// scale and resolution as well as on its own preference.
TEST_F(LoadSettingsTest, BloomAndCullingFollowRenderScaleAndResolution) {
    struct Case {
        float renderScale, resolution, bloom, multiplier;
        const char* why;
    };
    // The multipliers equal 0.77 x render scale, held between 0.5 and 1: 0.77 x 1.2 = 0.924, 0.77
    // x 0.5 = 0.385 and 0.77 x 1.5 = 1.155. Resolution has no part in them.
    const Case cases[] = {
        {1.2f, 0.75f, 0.3f, 0.924f, "the worked example"},
        {0.5f, 1.0f, 0.0f, 0.5f, "0.385 clamps up to 0.5"},
        {1.5f, 0.6f, 1.0f, 1.0f, "1.155 clamps down to 1"},
    };
    BuildWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Prefs::SetRenderScale(c.renderScale);
        Prefs::SetResolution(c.resolution);
        Prefs::SetBloomIntensity(c.bloom);
        // Taken before the apply because the counter keeps running across rows; the check is for
        // exactly one more refresh, not for a total.
        const int stackUpdates = options->VolumeStackUpdates();
        settings->UpdateResolution();
        const float intensity =
            1.7f + c.bloom + 0.5f * (c.renderScale - 0.5f) / 1.5f - 0.4f * (1.0f - c.resolution);
        // For the first row this is 0.63 + 0.07 x 0.7 / 1.5 - 0.12 x 0.25, about 0.6327. Scatter
        // ignores the bloom preference, unlike intensity.
        const float scatter = 0.63f + 0.07f * (c.renderScale - 0.5f) / 1.5f - 0.12f * (1.0f - c.resolution);
        EXPECT_FLOAT_EQ(volume->bloom.intensity, intensity);
        EXPECT_FLOAT_EQ(volume->bloom.scatter, scatter);
        EXPECT_EQ(options->VolumeStackUpdates(), stackUpdates + 1)
            << "the camera's volume stack is refreshed";
        EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, c.renderScale);
        EXPECT_NEAR(culling->distanceMultiplier, c.multiplier, 1e-6f);
        // Each layer's base distance is scaled by the multiplier, so the first row gives 400 x
        // 0.924 = 369.6 for layer 1 and 924 for layer 4. The far plane itself must not scale.
        EXPECT_FLOAT_EQ(camera->layerCullDistances[1], 400.0f * culling->distanceMultiplier);
        EXPECT_FLOAT_EQ(camera->layerCullDistances[4], 1000.0f * culling->distanceMultiplier);
        EXPECT_EQ(camera->layerCullDistances[0], 0.0f) << "a layer without a distance stays at the far plane";
        EXPECT_EQ(camera->farClipPlane, 2500.0f);
    }
    // The worked example in its own words: 1.7 + B + 0.5 x 0.7 / 1.5 - 0.1.
    Prefs::SetRenderScale(1.2f);
    // Only SetBloomIntensity runs after these writes, while the last UpdateResolution used scale
    // 1.5 and resolution 0.6. The expected value, about 2.133, therefore shows that the setter
    // reads the current preferences rather than what was applied last.
    Prefs::SetResolution(0.75f);
    Prefs::SetBloomIntensity(0.3f);
    settings->SetBloomIntensity();
    EXPECT_NEAR(volume->bloom.intensity, 1.7f + 0.3f + 0.5f * 0.7f / 1.5f - 0.1f, 1e-5f);
}

// Each row spoils one preference and leaves the others usable. A bad value is replaced on reading,
// so it never reaches the pipeline, the volume or the culling distances, where a NaN would spread
// through every formula.
TEST_F(LoadSettingsTest, UnusableStoredValuesReadAsTheirDefaultsWithOneError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float renderScale, resolution, bloom;
        const char* name;
    };
    // Zero and negative render scales count as unusable just like NaN; for resolution the row
    // tries infinity. The name is the text that the error line has to contain.
    const Case cases[] = {
        {nan, 0.75f, 0.0f, "render scale"},    {0.0f, 0.75f, 0.0f, "render scale"},
        {-2.0f, 0.75f, 0.0f, "render scale"},  {1.0f, inf, 0.0f, "resolution"},
        {1.0f, 0.75f, nan, "bloom intensity"},
    };
    BuildWorld();
    for (const Case& c : cases) {
        // Three rows share the name "render scale", so the number is added to tell them apart in a
        // failure message.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.renderScale));
        Prefs::SetRenderScale(c.renderScale);
        Prefs::SetResolution(c.resolution);
        Prefs::SetBloomIntensity(c.bloom);
        // Created inside the loop so that each row counts only its own errors. Bloom also depends
        // on render scale and resolution, yet a bad value read for several results may be reported
        // just once per apply.
        LogRecorder log;
        settings->UpdateResolution();
        // An assertion rather than an expectation, because the next line indexes the first error.
        ASSERT_EQ(log.errors.size(), 1u) << "one error per apply";
        EXPECT_NE(log.errors[0].find(c.name), std::string::npos) << log.errors[0];
        EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale,
                        std::isfinite(c.renderScale) && c.renderScale > 0 ? c.renderScale : 1.0f);
        // The defaults (scale 1, resolution 0.75, bloom 0) give the same picture as a fresh install.
        const float scale = QualitySettings::Pipeline().renderScale;
        // With the defaults filled in, every row comes to the same intensity: 1.7 + 0 + 0.5 x 0.5
        // / 1.5 - 0.1, about 1.767.
        const float resolution = std::isfinite(c.resolution) ? c.resolution : 0.75f;
        const float bloom = std::isfinite(c.bloom) ? c.bloom : 0.0f;
        EXPECT_FLOAT_EQ(volume->bloom.intensity,
                        1.7f + bloom + 0.5f * (scale - 0.5f) / 1.5f - 0.4f * (1.0f - resolution));
        EXPECT_TRUE(std::isfinite(volume->bloom.scatter));
        EXPECT_TRUE(std::isfinite(camera->layerCullDistances[1]));
    }
}

TEST_F(LoadSettingsTest, FrameRateCapAndVerticalSync) {
    struct Case {
        int fps, vSync, target;
    };
    // A cap of 0 turns vertical sync on and sets the target to 300. Any other value in the table
    // turns it off and becomes the target itself, including 45, so the cap is not limited to 30
    // and 60.
    const Case cases[] = {{0, 1, 300}, {30, 0, 30}, {60, 0, 60}, {45, 0, 45}};
    BuildWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        settings->LimitFps(c.fps);
        EXPECT_EQ(QualitySettings::Values().vSyncCount, c.vSync);
        EXPECT_EQ(QualitySettings::Values().targetFrameRate, c.target);
        EXPECT_EQ(Engine::TargetFrameRate(), c.target) << "the frame loop paces by it";
    }
}

// Feeds the same text to four setters and checks that each handles it on its own terms. "Off" and
// "Ultra" show what happens to a text that a setter has no preset for: cascades, distance, mipmap
// limit and clouds stay as they were, while the shadow resolution is still written as 2048.
TEST_F(LoadSettingsTest, QualityTextsSetShadowsCloudsAndTextures) {
    struct Case {
        const char* quality;
        LightShadows shadows;
        int cascades, shadowResolution;
        float shadowDistance;
        int mipmapLimit, cloudQuality;
        float cloudOpacity;
    };
    // -1 / 0 entries mean "unchanged" from the values the test starts with (cascades 7,
    // distance 5, mipmap limit 9, no cloud call).
    const Case cases[] = {
        {"Off", LightShadows::None, 7, 2048, 5.0f, 9, -1, 0.0f},
        {"Low", LightShadows::Hard, 1, 1024, 70.0f, 2, 0, 0.7f},
        {"Medium", LightShadows::Hard, 2, 2048, 100.0f, 1, 1, 0.998f},
        {"High", LightShadows::Hard, 3, 4096, 250.0f, 0, 2, 1.0f},
        {"Ultra", LightShadows::Hard, 7, 2048, 5.0f, 9, -1, 0.0f},
    };
    BuildWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // Reset for every row, or "Ultra" would find the 3 cascades and the distance of 250 that
        // "High" wrote and could not show that it leaves them alone.
        QualitySettings::Pipeline().shadowCascadeCount = 7;
        QualitySettings::Pipeline().shadowDistance = 5.0f;
        // 512 appears in no expected result, so the 2048 of "Off" and "Ultra" must have been
        // written by the setter.
        QualitySettings::Pipeline().mainLightShadowmapResolution = 512;
        QualitySettings::Values().globalTextureMipmapLimit = 9;
        sky->clouds.clear();
        settings->SetShadows(c.quality);
        settings->SetShadowResolution(c.quality);
        settings->SetTextureQualiy(c.quality);
        settings->SetClouds(c.quality);
        EXPECT_EQ(sun->shadows, c.shadows);
        EXPECT_EQ(QualitySettings::Pipeline().shadowCascadeCount, c.cascades);
        EXPECT_EQ(QualitySettings::Pipeline().mainLightShadowmapResolution, c.shadowResolution);
        EXPECT_EQ(QualitySettings::Pipeline().shadowDistance, c.shadowDistance);
        EXPECT_EQ(QualitySettings::Values().globalTextureMipmapLimit, c.mipmapLimit);
        if (c.cloudQuality < 0) {
            EXPECT_TRUE(sky->clouds.empty());
        } else {
            ASSERT_EQ(sky->clouds.size(), 1u);
            EXPECT_EQ(sky->clouds[0].first, c.cloudQuality);
            EXPECT_FLOAT_EQ(sky->clouds[0].second, c.cloudOpacity);
        }
    }
}

TEST_F(LoadSettingsTest, DynamicLightsSwitchTheHeadlightFlaresAndWorldLights) {
    BuildWorld();
    // Off comes first and on second, so the second pass also shows that the lights return after
    // being switched off.
    for (int isOn : {0, 1}) {
        SCOPED_TRACE(isOn);
        settings->SetDynamicLights(isOn);
        EXPECT_EQ(headlightLight->enabled(), isOn == 1);
        EXPECT_EQ(flare->activeSelf(), isOn == 1);
        // Guards the call to back() below, which is undefined on an empty vector.
        ASSERT_FALSE(world->realLights.empty());
        EXPECT_EQ(world->realLights.back(), isOn == 1);
    }
    settings->SetSSAO(1);
    EXPECT_EQ(camera->rendererIndex, 1);
    settings->SetOpaqueRender(true);
    EXPECT_TRUE(options->requiresOpaqueTexture);
}

// Raises the spawn event instead of calling Enabled, so the subscription is tested along with the
// apply. Every preference written beforehand has to show up in its target, and the two deliberate
// exceptions must leave their logs empty.
TEST_F(LoadSettingsTest, EnabledAppliesEverythingButVegetationAndSkipsTheFirstSensitivityPush) {
    BuildWorld();
    Prefs::SetMovement(1);
    Prefs::SetShadowQuality("Off");
    Prefs::SetTextureQuality("Low");
    Prefs::SetPostProcessing(0);
    Prefs::SetLimitFps(30);
    Prefs::SetOrientation(2);
    PlayerPrefs::SetInt(QualityAdaption::FirstRunKey, 1);  // not the first run: no preset is chosen
    manager->onPlayerSpawn.Invoke();
    EXPECT_FALSE(settings->firstLoad);
    EXPECT_TRUE(settings->inGame);
    EXPECT_EQ(settings->cachedOrientation, 2);
    EXPECT_TRUE(settings->guages) << "\"Guages\" under \"UI\"";
    EXPECT_TRUE(progressivePedal->activeSelf());
    EXPECT_FALSE(buttonPedal->activeSelf());
    ASSERT_EQ(input->progressive.size(), 1u);
    EXPECT_TRUE(input->progressive[0]);
    EXPECT_TRUE(input->sensitivities.empty()) << "the truck input reads it itself on the first load";
    EXPECT_EQ(sun->shadows, LightShadows::None);
    EXPECT_EQ(QualitySettings::Values().globalTextureMipmapLimit, 2);
    EXPECT_EQ(QualitySettings::Values().targetFrameRate, 30);
    EXPECT_FALSE(camera->renderPostProcessing);
    ASSERT_EQ(sky->postProcess.size(), 1u);
    EXPECT_TRUE(world->detail.empty()) << "vegetation is applied only by a preset";

    // The second apply pushes the sensitivity: to the input, or to the wheel in wheel mode.
    Prefs::SetSensitivity(0.8f);
    settings->Enabled();
    // One entry after two applies: the first pushed nothing and the second pushed the stored 0.8.
    ASSERT_EQ(input->sensitivities.size(), 1u);
    EXPECT_FLOAT_EQ(input->sensitivities[0], 0.8f);
    input->mode = VehicleInputSettingsRole::SteeringMode::SteeringWheel;
    settings->ReloadSettings();
    // Still one entry, so in wheel mode the value goes to the wheel instead of to both. The
    // wheel's count of 1 also shows that the earlier applies left it alone.
    EXPECT_EQ(input->sensitivities.size(), 1u);
    EXPECT_EQ(wheel->calls, 1);
    EXPECT_TRUE(world->detail.empty());
}

// All the scene objects exist here, so only the name of the active scene can stop the apply. The
// render scale of 0.33 is planted to reveal any write, and firstLoad must stay true so that the
// first real apply still counts as the first.
TEST_F(LoadSettingsTest, OutsideTheWorldSceneEnabledDoesNothing) {
    SceneManager::SetActiveScene(SceneManager::CreateScene("Start"));
    BuildWorld();
    QualitySettings::Pipeline().renderScale = 0.33f;
    settings->Enabled();
    EXPECT_FALSE(settings->inGame);
    EXPECT_TRUE(settings->firstLoad);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.33f);
}

TEST_F(LoadSettingsTest, ReloadShowsDriverHandsOnlyInTheCabView) {
    BuildWorld();
    Prefs::SetDriverHands(false);
    cameraMode->current = 2;
    settings->ReloadSettings();
    // Outside the cab view the truck gets no call at all, rather than a call that hides the hands.
    EXPECT_TRUE(truck->hands.empty());
    cameraMode->current = CameraModeRole::Driver;
    settings->ReloadSettings();
    ASSERT_EQ(truck->hands.size(), 1u);
    EXPECT_FALSE(truck->hands[0]);
}

// Counts runs of the resolution routine to prove that a reload causes at most one. ReloadSettings
// compares the stored orientation with cachedOrientation, which Enabled also updates, so the order
// of the calls below matters.
TEST_F(LoadSettingsTest, ReloadSetsTheResolutionAgainOnlyWhenTheOrientationIsUnchanged) {
    BuildWorld();
    GameObject::Create("OrientationHandler")->AddComponent<OrientationHandler>();
    // In "World" the resolution routine ends by refreshing the steering wheel: it counts the runs.
    const auto resolutionRuns = [&] {
        // The routine finishes some frames after it is started, so the helper plays 40 frames of
        // 0.02 s, 0.8 s in all, and returns the difference in calls. Each use also drains the
        // pending run before the next step.
        const int before = wheel->calls;
        for (int i = 0; i < 40; ++i) Frame(0.02f);
        return wheel->calls - before;
    };
    EXPECT_EQ(resolutionRuns(), 1) << "the handler applies the stored orientation as it starts";
    Prefs::SetOrientation(1);
    settings->Enabled();
    EXPECT_EQ(resolutionRuns(), 1);
    settings->ReloadSettings();
    EXPECT_EQ(resolutionRuns(), 1) << "same orientation: the resolution is set again";
    Prefs::SetOrientation(2);
    settings->ReloadSettings();
    EXPECT_EQ(resolutionRuns(), 0) << "after a rotation the rotation has set it already";
    EXPECT_EQ(settings->cachedOrientation, 2);
}

// Runs three entry points over a nearly empty scene, so the same absent object is met more than
// once. Each step has to skip itself and let the rest go on, and a name is reported the first time
// only.
TEST_F(LoadSettingsTest, MissingObjectsSkipTheirStepWithOneWarningEach) {
    MakeInit();  // "Misc/Init" alone: no camera, volume, sun, sky, UI, truck or game manager
    Prefs::SetShadowResolution("Low");
    Prefs::SetLimitFps(30);
    Prefs::SetRenderScale(0.8f);
    LogRecorder log;
    settings->Enabled();
    settings->ReloadSettings();
    // Called last, and its effect shows below: the render scale ends at 0.9, not at the stored
    // 0.8.
    adaption->SetPreset("Medium", true);
    EXPECT_TRUE(log.errors.empty());
    // The pipeline and quality writes need no scene object and still happen.
    EXPECT_EQ(QualitySettings::Values().targetFrameRate, 30);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.9f);
    for (const char* name : {"Misc/PostProcess", "SkyDome/Light", "main camera", "sky", "UI", "current truck",
                             "world builder"}) {
        SCOPED_TRACE(name);
        int count = 0;
        // A name counts only at the start of a line or after a space, so "UI" would not match
        // inside a longer word such as "GUI". The two tests are joined with "or", which adds at
        // most 1 per line.
        for (const std::string& line : log.warnings)
            count += line.find(std::string(name) + " is missing") == 0 ||
                     line.find(" " + std::string(name) + " is missing") != std::string::npos;
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace Orvex
