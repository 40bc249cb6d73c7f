#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Action.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "game/TrafficPlayerRole.h"
#include "game/TruckRole.h"

template <class T>
class TypeBuilder;

class Button;
class Camera;
class GameObject;
class Material;
class Slider;
class Text;

namespace Orvex {

class GameCreator;
class SkyRole;
class UIManager;

// The central component of the "World" scene: the run's shared references, the player truck's
// spawn events, a 0.03 s step feeding night state and speed to the world and the traffic, pause and
// resume of every simulation, the way back to the menu and the cab shake of an engine start.
class GameManager : public Behaviour, public SceneSingleton<GameManager> {
public:
    static constexpr float UPDATE_SPEED = 0.03f;  // seconds between frame steps

    bool developerMode = false;
    bool showFrameRate = false;
    bool disableAutoRespawn = false;
    float autoRespawnFallDistance = 50.0f;
    Ref<GameObject> frameRate;
    Ref<TruckRole> currentPlayer;
    Ref<TruckRole> previewingVehicleOnBase;
    Ref<Behaviour> cameraController;
    Ref<Camera> mainCamera;
    Ref<SkyRole> skyValues;
    Ref<Behaviour> input;
    Ref<Behaviour> buttons;
    Ref<Behaviour> controls;
    Ref<Material> TrafficHeadlight;
    Ref<Text> wrongDirectionText;
    Ref<Button> startGameButton_Vertical;
    Ref<Button> startGameButton_Horizontal;
    Ref<GameCreator> gameCreator_Vertical;
    Ref<GameCreator> gameCreator_Horizontal;
    Event<> onPlayerSpawn;
    Event<> onPlayerSpawnBefore;
    bool gamePaused = false;
    Action<> OnGamePause;
    Action<> OnGameResume;
    Ref<Material> navigationMaterial;
    float updateTime = 0.0f;
    Vector3 originOffset;
    bool isPhotoModeActive = false;
    bool isSceneChanging = false;
    int selectedVehicleID = 0;
    // The driving layer of each truck that has been the traffic's managing player.
    std::vector<std::pair<Ref<TrafficPlayerRole>, Ref<TruckRole>>> playerControllers;

    // Each does nothing in the state it would leave, so the events are raised once per change.
    void PauseAllSystems();
    void ResumeAllSystems();
    // Leaves a room, covers the screen and loads "Start".
    void LoadMainMenu();
    void SetSelectedVehicleID(Ref<Slider> slider);
    // Shakes the current truck's cab for 1.5 s; a shake while one runs keeps the first rest pose.
    void Shake();

    // The chassis child of a truck's configuration under "Chassis/".
    static std::string ChassisName(const std::string& brand, const std::string& model, int year);
    // While set (the --log option of the game and the tools), the creation step leaves the engine
    // log as it is instead of following developerMode.
    static void SetLogSwitchOverridden(bool overridden);

    static void Reflect(TypeBuilder<GameManager>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FrameStep();
    void PassNightState(bool isDay);
    void PassManagingSpeed();
    void ConnectToStoredRoom();
    Coroutine ShakeRoutine(Ref<TruckRole> truck, Quaternion headRest);

    std::optional<Physics::ScriptModeGuard> scriptMode;  // held while paused
    CoroutineHandle shakeRoutine;
    Quaternion shakeHeadRest;
    Ref<UIManager> uiManagerWatched;
    std::uint64_t orientationListener = 0;
};

}  // namespace Orvex
