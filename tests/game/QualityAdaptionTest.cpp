/*
 * Checks how a quality preset travels from its name to the stored preferences and, when applied,
 * on to the live render settings, and how a first run picks one from the device's memory. Tests
 * that call BuildWorld can look at the sun, sky, camera and world after an apply, while the others
 * create a bare QualityAdaption and look at the store, the log or the LOD bias. Preferences,
 * setting overrides and QualitySettings are reached through static calls, so the tests write known
 * values before acting and compare afterwards.
 */
#include "game/QualityAdaption.h"

#include <cmath>
#include <limits>

#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/Prefs.h"
#include "game/QualityPreset.h"
#include "tests/game/SettingsFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

class QualityAdaptionTest : public SettingsWorldTest {
protected:
    void TearDown() override {
        // Overrides are static and don't belong to the fixture object, so they are dropped here,
        // before the base takes down its own state.
        Settings::ClearOverrides();
        SettingsWorldTest::TearDown();
    }
};

// The thirteen stored values of a preset, as the store reads them back.
struct Stored {
    std::string preset;
    float resolution, renderScale;
    int dynamicLights;
    std::string shadows, shadowResolution, clouds;
    int postProcessing, rawSSAO;
    std::string textures, vegetation;
    bool reflections;
    std::string rainDrops;
};

Stored ReadStored() {
    // The initialisers are matched to the fields by position. Several neighbours share a type, so
    // swapping two of them would still compile and make the checks compare the wrong keys. SSAO is
    // read by its raw key with -1 as default, which keeps a missing key apart from a stored 0.
    return {Prefs::QualityPreset(),   Prefs::Resolution(),        Prefs::RenderScale(),
            Prefs::DynamicLights(),   Prefs::ShadowQuality(),     Prefs::ShadowResolution(),
            Prefs::CloudsQuality(),   Prefs::PostProcessing(),    PlayerPrefs::GetInt("SSAO", -1),
            Prefs::TextureQuality(),  Prefs::VegetationDensity(), Prefs::RealTimeRainReflection(),
            Prefs::RainDropsQuality()};
}

// One component takes all rows in turn, so a key that a preset failed to write would still hold
// the previous row's value and show up wherever the two rows differ.
TEST_F(QualityAdaptionTest, EachPresetStoresItsRowKeyByKey) {
    struct Case {
        const char* name;
        float resolution, renderScale;
        int lights;
        // The one word in detail is expected for shadow resolution, clouds, textures and
        // vegetation alike. Shadows need their own column because VeryLow has them "Off" while its
        // detail is "Low".
        const char *shadows, *detail;
        int post;
        bool reflections;
        const char* drops;
    };
    const Case cases[] = {
        {"VeryLow", 0.6f, 0.75f, 0, "Off", "Low", 0, false, "Low"},
        {"Low", 0.6f, 0.8f, 0, "Low", "Low", 0, false, "Low"},
        {"Medium", 0.7f, 0.9f, 0, "Medium", "Medium", 1, true, "High"},
        {"High", 0.9f, 1.0f, 1, "High", "High", 1, true, "High"},
        {"Ultra", 1.0f, 1.2f, 1, "High", "High", 1, true, "High"},
    };
    auto adaption = GameObject::Create("Init")->AddComponent<QualityAdaption>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetSSAO(1);  // every preset turns it off in the store, too
        adaption->SetPreset(c.name, false);
        const Stored s = ReadStored();
        EXPECT_EQ(s.preset, c.name);
        EXPECT_FLOAT_EQ(s.resolution, c.resolution);
        EXPECT_FLOAT_EQ(s.renderScale, c.renderScale);
        EXPECT_EQ(s.dynamicLights, c.lights);
        EXPECT_EQ(s.shadows, c.shadows);
        EXPECT_EQ(s.shadowResolution, c.detail);
        EXPECT_EQ(s.clouds, c.detail);
        EXPECT_EQ(s.postProcessing, c.post);
        // Each round stores 1 first, so a zero left behind by the previous row can't satisfy this
        // check.
        EXPECT_EQ(s.rawSSAO, 0);
        EXPECT_EQ(s.textures, c.detail);
        EXPECT_EQ(s.vegetation, c.detail);
        EXPECT_EQ(s.reflections, c.reflections);
        EXPECT_EQ(s.rainDrops, c.drops);
    }
}

// "Custom" is a value the preference may hold but not a row that can be set, and "high" shows that
// names are matched with their case. The call asks for an immediate apply, yet one error is all
// that may be logged. Ultra is stored first to give a known state to compare with.
TEST_F(QualityAdaptionTest, AnUnknownPresetStoresNothingAndLogsOneError) {
    auto adaption = GameObject::Create("Init")->AddComponent<QualityAdaption>();
    adaption->SetPreset("Ultra", false);
    const Stored before = ReadStored();
    LogRecorder log;
    for (const char* name : {"Custom", "high", ""}) {
        SCOPED_TRACE(name);
        // The recorder lives across the loop, so it is emptied to count the errors of this name
        // alone.
        log.errors.clear();
        adaption->SetPreset(name, true);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(ReadStored().preset, before.preset);
        EXPECT_FLOAT_EQ(ReadStored().renderScale, before.renderScale);
    }
}

// No world is built here, so nothing has loaded the settings when the two applies run. The store
// must still follow the later call.
TEST_F(QualityAdaptionTest, ApplyingWithoutLoadSettingsStoresTheValuesAndWarnsOnce) {
    auto adaption = GameObject::Create("Init")->AddComponent<QualityAdaption>();
    LogRecorder log;
    adaption->SetPreset("Low", true);
    adaption->SetPreset("Medium", true);
    EXPECT_EQ(Prefs::QualityPreset(), "Medium");
    int warnings = 0;
    // The comparison adds 1 for each warning that mentions LoadSettings, so unrelated warnings
    // don't disturb the count.
    for (const std::string& line : log.warnings) warnings += line.find("LoadSettings") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "one warning, not one per call";
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(QualityAdaptionTest, ApplyingAPresetWritesMostOfItButNotTexturesNorTheFrameRate) {
    BuildWorld();
    // 1 and 45 are written beforehand as markers: if the preset touched either value, the last two
    // checks would see it.
    QualitySettings::Values().globalTextureMipmapLimit = 1;
    QualitySettings::Values().targetFrameRate = 45;
    adaption->SetPreset("VeryLow", true);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.75f);
    EXPECT_EQ(sun->shadows, LightShadows::None);
    EXPECT_EQ(QualitySettings::Pipeline().mainLightShadowmapResolution, 1024);
    // An ASSERT is needed rather than an EXPECT, because calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(sky->clouds.empty());
    EXPECT_EQ(sky->clouds.back().first, 0);
    EXPECT_FALSE(camera->renderPostProcessing);
    EXPECT_EQ(camera->rendererIndex, 0);
    ASSERT_FALSE(world->detail.empty());
    EXPECT_EQ(world->detail.back(), 0) << "vegetation follows a preset applied at once";
    EXPECT_FALSE(headlightLight->enabled());
    EXPECT_EQ(QualitySettings::Values().globalTextureMipmapLimit, 1) << "textures wait for the next apply";
    EXPECT_EQ(QualitySettings::Values().targetFrameRate, 45);
}

// The rows sit on both sides of each bound: 4001 gives High but 4000 gives Medium, so High needs
// more than 4000, while 3000 still gives Medium and 2999 gives Low, so Medium includes its lower
// bound. The indexes count the presets from VeryLow as 0, which makes Low 1 and High 3.
TEST_F(QualityAdaptionTest, TheFirstRunPicksAPresetFromMemoryOnce) {
    struct Case {
        const char* megabytes;
        int index;
        const char* preset;
    };
    const Case cases[] = {
        {"4096", 3, "High"},   {"4001", 3, "High"}, {"4000", 2, "Medium"},
        {"3000", 2, "Medium"}, {"2999", 1, "Low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        // The first-run key lives in these preferences. Without the delete, the second row would
        // count as a later run and keep the first row's preset.
        PlayerPrefs::DeleteAll();
        Engine::Reset();
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
        BuildWorld();
        Settings::SetOverride("device.memoryMegabytes", c.megabytes);
        adaption->Enabled();
        EXPECT_EQ(adaption->quality, c.index);
        EXPECT_EQ(Prefs::QualityPreset(), c.preset);
        EXPECT_EQ(Prefs::LimitFps(), 60);
        EXPECT_EQ(QualitySettings::Values().targetFrameRate, 60);
        EXPECT_EQ(QualitySettings::Values().vSyncCount, 0);
        EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, QualityPreset::Find(c.preset)->renderScale);
        EXPECT_EQ(PlayerPrefs::GetInt(QualityAdaption::FirstRunKey), 1);

        // A second run (even on another device) changes nothing.
        Prefs::SetQualityPreset("Custom");
        Prefs::SetLimitFps(30);
        // A repeated choice would replace "Custom" with a preset of the table and the limit of 30
        // with 60, so the two checks below would both catch it.
        Settings::SetOverride("device.memoryMegabytes", "1024");
        adaption->Enabled();
        EXPECT_EQ(Prefs::QualityPreset(), "Custom");
        EXPECT_EQ(Prefs::LimitFps(), 30);
    }
}

// The test never calls Enabled itself. The spawn event has to lead to the choice, and 2999 lies
// just under the Medium bound, so "Low" shows that the override was read on that path.
TEST_F(QualityAdaptionTest, SpawningRunsTheFirstRunChoiceThroughTheGameManager) {
    BuildWorld();
    Settings::SetOverride("device.memoryMegabytes", "2999");
    manager->onPlayerSpawn.Invoke();
    EXPECT_EQ(Prefs::QualityPreset(), "Low");
}

TEST(QualityAdaptionMemory, ZeroInTheSettingReadsTheSystem) {
    Settings::SetOverride("device.memoryMegabytes", "0");
    EXPECT_EQ(QualityAdaption::DeviceMemoryMegabytes(), SystemInfo::SystemMemorySize());
    // This test has no fixture to clean up after it, so it removes its own override.
    Settings::ClearOverrides();
}

// In landscape the factor is the screen's ratio divided by 16:9, in portrait it is 16:9 divided by
// the ratio. For 2340 by 1080 that is 2.167 / 1.778, about 1.22, so a bias of 2 becomes about
// 2.44. A square screen gives 0.5625; treated as portrait it would give 1.778.
TEST_F(QualityAdaptionTest, TheLODBiasFollowsTheAspectRatio) {
    struct Case {
        int width, height;
        float factor;
        const char* why;
    };
    const Case cases[] = {
        {900, 1950, (16.0f / 9.0f) / (900.0f / 1950.0f), "9:19.5 portrait, about 3.85 times"},
        {1920, 1080, 1.0f, "16:9 landscape is the base"},
        {2340, 1080, (2340.0f / 1080.0f) / (16.0f / 9.0f), "wider landscape"},
        {1080, 1080, 1.0f / (16.0f / 9.0f), "square counts as landscape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The bias is global and still holds the last row's product, so it is put back to 2 for
        // each row. A component measures only once, which is why each row also creates a new one.
        QualitySettings::Values().lodBias = 2.0f;
        auto adaption = GameObject::Create("Init")->AddComponent<QualityAdaption>();
        Screen::Reset();  // a device of this size, with no resolution left set by an earlier test
        Screen::ReportSize(c.width, c.height, 440.0f);
        adaption->UpdateLODBias();
        EXPECT_NEAR(QualitySettings::Values().lodBias, 2.0f * c.factor, 1e-5f);
        // Measured once: a second update does not compound the factor.
        adaption->UpdateLODBias();
        EXPECT_NEAR(QualitySettings::Values().lodBias, 2.0f * c.factor, 1e-5f);
    }
}

TEST(QualityAdaptionLODBias, AScreenWithNoSizeGivesNoFactor) {
    // A minimised window: the caller keeps the last bias instead of an infinite or NaN one.
    for (auto [w, h] : {std::pair{900, 0}, std::pair{0, 1950}, std::pair{0, 0}, std::pair{-4, 10}})
        EXPECT_FALSE(QualityAdaption::AspectRatioFactor(w, h, 16.0f / 9.0f).has_value()) << w << "x" << h;
    // The smallest real size still gives a factor, so sizes are refused for being zero or
    // negative, not for being small.
    EXPECT_TRUE(QualityAdaption::AspectRatioFactor(1, 1, 16.0f / 9.0f).has_value());
}

}  // namespace
}  // namespace Orvex
