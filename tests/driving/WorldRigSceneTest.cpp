/*
 * Loads the World scene and the truck and depot templates and checks the wiring that the camera
 * and cab code depends on: the references between rig, manager, switcher and orbit area, the
 * activation of rig and cab panel for the spawned truck, and the seats and camera spots inside the
 * templates. SetUp registers the game types and installs the asset system before a test loads
 * anything. The scene tests then run frames so that the spawner has done its work before they look
 * at the result. Where a log recorder is used, it is created ahead of the load, and logged errors
 * or certain warnings become failures.
 */
#include <fstream>
#include <string>

#include "app/truckgame/GameTypes.h"
#include "driving/CameraPositionConfigurater.h"
#include "driving/CameraSwitchController.h"
#include "driving/ControlsWindow.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/OrbitArea.h"
#include "driving/UIButtons.h"
#include "driving/VehicleViewConfig.h"
#include "engine/assets/AssetSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

using Mode = NewVehicleCameraController::Mode;

// The real "World" scene and truck templates: what their camera entries give the rig.
class WorldRigSceneTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The scene and the templates contain game components, so their types must be registered
        // before the first load.
        RegisterGameTypes();
        AssetSystem::Install();
        GameManager::SetLogSwitchOverridden(true);
    }
    // The log switch override is set through a static call and is not tied to the fixture's
    // lifetime, so it has to be taken back here.
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
};

TEST_F(WorldRigSceneTest, TheWorldSceneWiresTheRigTheSwitcherAndTheOrbitArea) {
    // Created before the load so that messages from loading and from both frames are recorded too.
    // The loop at the end reports each recorded error as a failure of its own.
    LogRecorder log;
    SceneManager::LoadScene("World");
    Frame();
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "World");
    const Ref<NewVehicleCameraController> controller = FindObjectOfType<NewVehicleCameraController>(true);
    ASSERT_TRUE(controller);
    const Ref<GameManager> manager = GameManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->cameraController, controller);
    // The comparisons below go through the camera, so a missing one ends the test here instead of
    // being dereferenced.
    ASSERT_TRUE(controller->camera);
    EXPECT_EQ(manager->mainCamera, controller->camera);
    EXPECT_EQ(controller->camera->transform()->parent(), controller->transform())
        << "the main camera is below the rig";
    EXPECT_EQ(controller->camera->gameObject()->tag(), "MainCamera");
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit);
    EXPECT_EQ(controller->changeCameraKey, KeyCode::C);
    EXPECT_EQ(controller->touchOrbit.hotKey, KeyCode::Alpha1);
    EXPECT_EQ(controller->driver.hotKey, KeyCode::Alpha5);
    EXPECT_FALSE(controller->locked.allowed);
    ASSERT_TRUE(controller->touchOrbit.orbitArea);
    // Both modes must refer to the same area object; a second area would fail here even if it were
    // set up alike.
    EXPECT_EQ(controller->driver.orbitArea, controller->touchOrbit.orbitArea);

    const Ref<CameraSwitchController> switcher = CameraSwitchController::Instance();
    ASSERT_TRUE(switcher);
    EXPECT_EQ(switcher->playerCameraController(), controller);
    ASSERT_TRUE(switcher->switcherCam);
    // The switcher's camera starts disabled and without the MainCamera tag, so it does not compete
    // with the rig's camera for that role.
    EXPECT_FALSE(switcher->switcherCam->enabled());
    EXPECT_NE(switcher->switcherCam->gameObject()->tag(), "MainCamera");
    for (const std::string& line : log.errors) ADD_FAILURE() << line;
}

// The rig waits inactive in the scene data until the spawner hands it the truck; the settings
// appliers that run before then must not miss the main camera below it.
TEST_F(WorldRigSceneTest, TheRigWaitsForTheSpawnerAndTheSettingsFindItsCamera) {
    // The file is read directly because the running scene cannot show the starting state: once the
    // frames have run, the spawner has already activated the rig.
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/assets/scenes/World.json");
    ASSERT_TRUE(file);
    const Json scene = Json::parse(file);
    bool found = false;
    for (const Json& object : scene.at("objects"))
        if (object.at("name") == "Camera Rig") {
            found = true;
            // A missing key reads as true, so an entry that leaves the flag out fails as well.
            EXPECT_EQ(object.value("active", true), false) << "inactive in the scene data";
        }
    // Without a match the loop checks nothing, so a renamed rig would otherwise go unnoticed.
    ASSERT_TRUE(found);

    LogRecorder log;
    SceneManager::LoadScene("World");
    Frame();
    Frame();
    // Inactive objects are included in the search, so a rig that was not activated is reported by
    // the activeSelf check below and not as missing.
    const Ref<NewVehicleCameraController> controller = FindObjectOfType<NewVehicleCameraController>(true);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->gameObject()->activeSelf()) << "the spawner activated it";
    EXPECT_EQ(Camera::main(), controller->camera);
    GameManager::Instance()->onPlayerSpawn.Invoke();  // the settings apply on a spawn
    // Just the warnings that mention the main camera count; others are let through. The recorder
    // has been open since before the load, so warnings from appliers that ran ahead of the rig's
    // activation are covered too.
    for (const std::string& line : log.warnings)
        EXPECT_EQ(line.find("main camera"), std::string::npos) << line;
}

// The cab panel on "UI/Controller" is activated for the spawned truck and switches its lights.
TEST_F(WorldRigSceneTest, TheCabPanelWorksTheSpawnedTrucksLights) {
    LogRecorder log;
    SceneManager::LoadScene("World");
    Frame();
    Frame();
    const Ref<GameObject> controls = GameObject::Find("UI/Controller");
    ASSERT_TRUE(controls);
    const Ref<UIButtons> panel = controls->GetComponent<UIButtons>();
    ASSERT_TRUE(panel);
    const Ref<GameManager> manager = GameManager::Instance();
    ASSERT_TRUE(manager->currentPlayer);
    EXPECT_TRUE(panel->isSet);
    // The panel must hold the very truck that the manager has as its current player, not merely
    // one of the same kind.
    EXPECT_EQ(panel->controller, RefCast<VehicleController>(manager->currentPlayer));
    EXPECT_EQ(panel->cameraController, manager->cameraController);
    const Ref<Transform> headlight = panel->vehicle->transform()->Find("Lights/Headlight");
    ASSERT_TRUE(headlight);
    // One press gives status 1 and two more lead back to 0, so three presses make a full round.
    // Ending at 0 matters for the flash checks further down, which start with the lights off.
    panel->Headlights();
    EXPECT_EQ(panel->lightStatus, 1);
    EXPECT_TRUE(headlight->gameObject()->activeSelf());
    panel->Headlights();
    panel->Headlights();
    EXPECT_EQ(panel->lightStatus, 0);
    EXPECT_FALSE(headlight->gameObject()->activeSelf());

    // The controls window beside it, as the settings and the buttons reach it.
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    ASSERT_TRUE(windows);
    const Ref<ControlsWindow> window = RefCast<ControlsWindow>(windows->GetWindow("Controls"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->GetControlGroup("Steering"));
    // The call goes through the window but the result is read from the panel, which shows that the
    // two are connected. The status is 2 while the flash is held and 0 after its release.
    window->FlashLights(true);
    EXPECT_EQ(panel->lightStatus, 2);
    window->FlashLights(false);
    EXPECT_EQ(panel->lightStatus, 0);
    window->SetHorn(true);
    EXPECT_TRUE(panel->isHornPressing);
    window->SetHorn(false);
    // The hazard clicks have no expectation of their own. A frame runs between them, and a problem
    // in it would show up as an error in the log checked below.
    panel->SignalClick(Enums::IndicatorState::Hazard);  // the window shows the blink
    Frame();
    panel->SignalClick(Enums::IndicatorState::Hazard);
    for (const std::string& line : log.errors) ADD_FAILURE() << line;
}

TEST_F(WorldRigSceneTest, EveryTruckTemplateFramesTheTruckFromItsOwnSeats) {
    SceneManager::LoadScene("World");
    Frame();
    for (const char* truck : {"Vehicle/Truck/Scania/R-S-2016/Truck", "Vehicle/Truck/Scania/RT-Legend/Truck",
                              "Vehicle/Truck/Mercedes/Actros-2011/Truck"}) {
        SCOPED_TRACE(truck);
        const Ref<GameObject> copy = AssetSystem::Instantiate(truck);
        ASSERT_TRUE(copy);
        const Ref<VehicleViewConfig> config = copy->GetComponent<VehicleViewConfig>();
        ASSERT_TRUE(config);
        // The seats must be those of the copy. A reference that still pointed into the template or
        // another truck would not be null, but it would fail IsChildOf, and the camera would frame
        // from the wrong place.
        for (const Ref<Transform>& seat :
             {config->lookAtPoint, config->portraitRoofView, config->landscapeRoofView, config->wheelView,
              config->driver.portrait.driverView, config->driver.landscape.driverView}) {
            ASSERT_TRUE(seat);
            EXPECT_TRUE(seat->IsChildOf(copy->transform())) << seat->name() << " belongs to the copy";
        }
        // Equal or reversed limits would leave the orbit no distance to move through.
        EXPECT_LT(config->touchOrbit.portrait.minDistance, config->touchOrbit.portrait.maxDistance);
        // Removed at once so that the next template is checked without this copy in the scene.
        Object::DestroyImmediate(copy);
    }
}

TEST_F(WorldRigSceneTest, TheDepotHasAnOrbitAndALockedCameraSpot) {
    SceneManager::LoadScene("World");
    Frame();
    const Ref<GameObject> depot = AssetSystem::Instantiate("World/Depot");
    ASSERT_TRUE(depot);
    // The spots are looked up by name below the depot, so renaming either child in the template
    // ends the test at the ASSERT.
    const Ref<Transform> dealer = depot->transform()->Find("Dealer Camera");
    const Ref<Transform> garage = depot->transform()->Find("Garage Camera");
    ASSERT_TRUE(dealer && garage);
    // Both spots carry the same component and differ in its mode, so swapped settings would fail
    // both checks.
    EXPECT_EQ(dealer->GetComponent<CameraPositionConfigurater>()->cameraModeType,
              CameraPositionConfigurater::CameraModeType::MouseOrbit);
    EXPECT_EQ(garage->GetComponent<CameraPositionConfigurater>()->cameraModeType,
              CameraPositionConfigurater::CameraModeType::Locked);
}

}  // namespace
}  // namespace Orvex
