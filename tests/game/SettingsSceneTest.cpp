/*
 * Loads the World scene with a set memory size, fires the player-spawn event by hand and checks
 * what the first-run choice of quality did. The outcome is read in three places: the stored
 * preferences, the global quality settings, and the light, camera and post-process volume of the
 * scene. Types and assets are registered before the load, because the scene's objects are built
 * from them. The objects are checked for presence before the event and for their values after it.
 */
#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/QualityAdaption.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// The real "World" scene: a spawn applies the first-run preset to the objects the scene holds.
class SettingsSceneTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
    }
    void TearDown() override {
        // Overrides are static state, so a memory size left behind here would reach the next test.
        Settings::ClearOverrides();
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
};

TEST_F(SettingsSceneTest, ASpawnInWorldAppliesTheFirstRunPresetToTheScene) {
    // Stands before the load, so that errors logged while the scene starts are recorded too.
    LogRecorder log;
    Settings::SetOverride("device.memoryMegabytes", "2999");  // the truck spawns with the scene
    SceneManager::LoadScene("World");
    Frame();
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "World");
    const Ref<GameObject> init = GameObject::Find("Misc/Init");
    ASSERT_TRUE(init);
    ASSERT_TRUE(init->GetComponent<LoadSettings>());
    ASSERT_TRUE(init->GetComponent<QualityAdaption>());
    const Ref<Camera> camera = Camera::main();
    ASSERT_TRUE(camera);
    const Ref<PerLayerCameraCulling> culling = camera->gameObject()->GetComponent<PerLayerCameraCulling>();
    ASSERT_TRUE(culling);

    // Runs the spawn listeners directly, so the checks that follow need no further frame.
    GameManager::Instance()->onPlayerSpawn.Invoke();
    EXPECT_EQ(Prefs::QualityPreset(), "Low");
    EXPECT_EQ(PlayerPrefs::GetInt(QualityAdaption::FirstRunKey), 1);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.8f);
    EXPECT_EQ(QualitySettings::Values().targetFrameRate, 60);
    EXPECT_EQ(GameObject::Find("SkyDome/Light")->GetComponent<Light>()->shadows, LightShadows::Hard);
    EXPECT_EQ(QualitySettings::Pipeline().shadowCascadeCount, 1);
    EXPECT_FLOAT_EQ(culling->distanceMultiplier, 0.616f);
    // The distance of layer 0 is its base scaled by the multiplier: 1500 * 0.616 = 924, well
    // inside the far plane of 2500.
    EXPECT_FLOAT_EQ(camera->layerCullDistances[0], 1500.0f * 0.616f);
    EXPECT_EQ(camera->farClipPlane, 2500.0f);
    const Ref<PostProcessVolume> volume =
        GameObject::Find("Misc/PostProcess")->GetComponent<PostProcessVolume>();
    EXPECT_GT(volume->bloom.intensity, 1.0f);
    // Just the lines that name the two settings components fail the test; other errors from
    // loading a whole scene are let through.
    for (const std::string& line : log.errors) {
        EXPECT_EQ(line.find("LoadSettings"), std::string::npos) << line;
        EXPECT_EQ(line.find("QualityAdaption"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace Orvex
