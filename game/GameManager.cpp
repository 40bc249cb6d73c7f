/*
 * Holds the world scene together by pushing state outward: a throttled step looks up the world
 * builder, the room and the traffic by role and hands them night state and speed. Roles are looked
 * up at each use and skipped when absent, so the same code serves a game without traffic or
 * multiplayer. Awake installs the base menu's callbacks, and Start tries to rejoin a stored room.
 * Pause and resume are a pair guarded by gamePaused, and destruction goes through resume so that a
 * pause does not outlive the manager.
 */
#include "game/GameManager.h"

#include "foundation/UIManager.h"
#include "game/ServicesManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/BaseMenuHooks.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/Prefs.h"
#include "foundation/Utils.h"
#include "game/BaseManager.h"
#include "game/GameCreator.h"
#include "game/MusicManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/RoomRole.h"
#include "game/SkyRole.h"
#include "game/TrafficRole.h"
#include "game/TransitionController.h"
#include "game/WorldBuilderRole.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "GameManager";
bool logSwitchOverridden = false;

}  // namespace

// Awake reads the flag once, so this has to be called before the manager wakes; a later call
// leaves the log as it is until another manager wakes.
void GameManager::SetLogSwitchOverridden(bool overridden) {
    logSwitchOverridden = overridden;
}

// The setting can only switch developerMode on: when it is false or missing, a scene value of true
// stays. The log switch reads the result, so it has to come after the setting.
void GameManager::Awake() {
    // The setting turns developer mode on (the log, the debug overlay, the frame rate) whatever the
    // scene says.
    if (Settings::GetBool("game.developerMode", false)) developerMode = true;
    if (!logSwitchOverridden) Debug::SetEnabled(developerMode);
    isSceneChanging = false;
    Shader::SetGlobalInt("_CleanMode", 0);
    // The base menu shows the profile's money and moves the truck through the current base.
    BaseMenuHooks::PlayerMoney() = [] {
        // Looked up at each call and not captured, so the callback stays valid when the manager or
        // the profile is replaced; without a player the menu gets 0.
        const Ref<PlayerManager> players = PlayerManager::Instance();
        return players && players->player ? players->player->Money : 0;
    };
    BaseMenuHooks::GoToTarget() = [](const std::string& target) {
        if (const Ref<BaseManager> base = BaseManager::Instance()) base->GoToTarget(target);
    };
}

void GameManager::Start() {
    // The overlay needs both flags: developer mode alone does not show it.
    if (frameRate) frameRate->SetActive(developerMode && showFrameRate);
    ConnectToStoredRoom();
    // Advert requests load nothing here; they are kept for the services' call log.
    if (const Ref<UIManager> ui = UIManager::Instance()) {
        // Kept so that OnDestroy detaches from the very object the listener was added to, even if
        // Instance() returns another one by then.
        uiManagerWatched = ui;
        orientationListener = ui->OnOrientationChange += [] {
            ServicesManager::RequestInterstitial();
            ServicesManager::RequestRewardedVideo();
        };
    }
}

// Tries to rejoin the room kept in the encrypted preferences in two stages: find the session by id
// and password, then connect from the reply. Without a stored id it returns before anything is
// looked up, and a game without a room role only logs a warning.
void GameManager::ConnectToStoredRoom() {
    const std::string sessionId = EncryptedPrefs::GetString("Multiplayer Session", "");
    if (sessionId.empty()) return;
    const std::string password = EncryptedPrefs::GetString("Multiplayer Password", "");
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    if (!room) {
        Log::Warning(Tag, "a room is stored but this game has no multiplayer; playing alone");
        return;
    }
    Log::Info(Tag, "Connecting");
    const Ref<GameManager> self(this);
    room->SessionFind(
        sessionId, password,
        [self, password](bool ok, const RoomRole::FoundSession& session, const std::string& errorCode) {
            // The reply may come after this manager is gone, and then it is dropped with neither a
            // connection nor a message. The room is looked up again below for the same reason.
            if (!self) return;
            if (ok) {
                if (const Ref<RoomRole> found = FindInstance<RoomRole>())
                    found->SessionConnect(session, password);
                return;
            }
            Utils::ShowSnackbar(self, FindObjectOfType<Canvas>(), errorCode);
        });
}

// Spaces the steps at least UPDATE_SPEED apart. With frames of 0.016 s the sum reads 0.016, then
// 0.032, so every second frame runs a step. A frame of 0.2 s still gives one step, not six, so a
// stall is not followed by a burst of them.
void GameManager::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;  // the excess is dropped, not carried over
    FrameStep();
}

void GameManager::FrameStep() {
    // Without a sky the night state is left alone, but the speed is still passed on.
    if (skyValues) PassNightState(skyValues->isDay());
    PassManagingSpeed();
}

void GameManager::PassNightState(bool isDay) {
    const bool night = !isDay;
    if (const Ref<WorldBuilderRole> world = FindInstance<WorldBuilderRole>())
        world->SetEnableNightMode(night);
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    // Just the player who manages the room writes the shared value, and only when it fails the
    // check or differs. A night that goes on therefore costs one write, not one per step, while
    // the world and the traffic are told at each step.
    if (room && room->IsMultiplayerGame() && room->isGameManager()) {
        if (!room->ManagerDataCheck("IsNight") || room->ManagerDataGetBool("IsNight") != night)
            room->ManagerDataSet("IsNight", night);
    }
    if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>()) traffic->SetEnableNightMode(night);
}

// Copies the driven truck's speed to the traffic's managing player. The pair of marker and driving
// layer is kept in playerControllers, so the component lookup is not repeated at each step. A
// marker without a TruckRole is not stored and is looked up again next time.
void GameManager::PassManagingSpeed() {
    const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
    if (!traffic) return;
    // Entries whose marker or driving layer went with their truck are dropped.
    std::erase_if(playerControllers, [](const auto& entry) { return !entry.first || !entry.second; });
    const Ref<TrafficPlayerRole> managing = traffic->managingPlayer();
    if (!managing) return;
    const auto cached = std::find_if(playerControllers.begin(), playerControllers.end(),
                                     [&](const auto& entry) { return entry.first == managing; });
    // The erase above has removed pairs with a missing half, which is why cached->second can be
    // used without a test.
    if (cached != playerControllers.end()) {
        managing->SetSpeedInKph(cached->second->speedInKph());
        return;
    }
    // The speed is copied from the next step on.
    if (const Ref<TruckRole> truck = RefCast<Component>(managing)->GetComponent<TruckRole>())
        playerControllers.emplace_back(managing, truck);
}

// Stops the truck, the physics, the traffic and the two vehicle sounds. Without a truck, traffic
// or music that part is skipped and the rest still pauses.
void GameManager::PauseAllSystems() {
    if (gamePaused) return;
    if (currentPlayer) currentPlayer->SetVehiclePhysicsPaused(true);
    // The guard lives in an optional so that it can outlast this call; ResumeAllSystems ends it
    // with reset.
    scriptMode.emplace();
    if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>()) traffic->SetEnablePause(true);
    if (const Ref<MusicManager> music = MusicManager::Instance()) {
        music->SetEngineVolume(0.0f);
        music->SetTrailerVolume(0.0f);
    }
    // Set before the event, so listeners already see the paused state and one that calls
    // PauseAllSystems again returns at once.
    gamePaused = true;
    OnGamePause();
}

void GameManager::ResumeAllSystems() {
    if (!gamePaused) return;
    if (currentPlayer) currentPlayer->SetVehiclePhysicsPaused(false);
    scriptMode.reset();
    if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>()) traffic->SetEnablePause(false);
    if (const Ref<MusicManager> music = MusicManager::Instance()) {
        // The volumes come from the preferences, not from what was playing before the pause, so a
        // change made there while paused is heard on resume.
        music->SetEngineVolume(Prefs::EngineVolume());
        music->SetTrailerVolume(Prefs::TrailerVolume());
    }
    gamePaused = false;
    OnGameResume();
}

void GameManager::OnDestroy() {
    // Does nothing unless paused; otherwise it ends the physics guard and lets the traffic run
    // again before the manager goes.
    ResumeAllSystems();
    // An id of 0 means that Start found no UI manager and attached nothing.
    if (uiManagerWatched && orientationListener != 0)
        uiManagerWatched->OnOrientationChange -= orientationListener;
    // The event is static, so listeners left on it would outlive this scene.
    ServicesManager::onAdRewarded.RemoveAllListeners();
}

void GameManager::LoadMainMenu() {
    if (const Ref<RoomRole> room = FindInstance<RoomRole>()) {
        try {
            room->Disconnect();
        } catch (const std::exception&) {
            // Leaving a room that is already broken must not keep the player from the menu.
        }
    }
    const Ref<GameManager> self(this);
    const auto load = [self] {
        // Raised right before the load and not when the fade begins, so the flag stays false while
        // the screen is being covered. The scene is loaded even if the manager has gone by then.
        if (self) self->isSceneChanging = true;
        SceneManager::LoadScene("Start");
    };
    if (const Ref<TransitionController> transition = TransitionController::Instance()) {
        transition->Fade(true, 0.0f, load);
    } else {
        load();
    }
}

void GameManager::SetSelectedVehicleID(Ref<Slider> slider) {
    // The cast cuts the fraction off: a slider at 2.9 selects 2.
    if (slider) selectedVehicleID = static_cast<int>(slider->value());
}

// The result has to equal the child's name exactly, as ShakeRoutine passes it to Find. The test on
// brand and model comes before the one on brand and year, so a truck that meets both is named by
// its model. With no match, model "X" of 2019 gives "X-2019".
std::string GameManager::ChassisName(const std::string& brand, const std::string& model, int year) {
    if (brand == "Scania" && model == "RT-Legend") return model;
    if (brand == "Scania" && year == 2016) return brand;
    if (brand == "Renault" && model == "T-Range") return "T-Range";
    return model + "-" + std::to_string(year);
}

void GameManager::Shake() {
    if (!currentPlayer || !isActiveAndEnabled()) return;
    const Ref<Transform> head = RefCast<Component>(currentPlayer)->transform()->Find("Cabin/Container");
    if (!head) return;
    // The running shake is stopped first; otherwise two routines would write the same angles in
    // each frame and the older would restore the cab in the middle of the newer one's shake.
    if (shakeRoutine) {
        StopCoroutine(shakeRoutine);  // the first shake's rest pose stays the one to restore
    } else {
        shakeHeadRest = head->localRotation();
    }
    shakeRoutine = StartCoroutine(ShakeRoutine(currentPlayer, shakeHeadRest));
}

// Turns the truck's parts by small random angles once per frame. A part that Find does not return
// is skipped by set, so a truck without bars or lights still shakes.
Coroutine GameManager::ShakeRoutine(Ref<TruckRole> truck, Quaternion headRest) {
    constexpr float duration = 1.5f;
    constexpr float magnitude = 0.05f;
    float elapsed = 0.0f;
    const Ref<Transform> root = RefCast<Component>(truck)->transform();
    const Ref<Transform> head = root->Find("Cabin/Container");
    const Ref<Transform> parts = root->Find("Chassis/Parts");
    const Ref<Transform> chassis =
        root->Find("Chassis/" + ChassisName(truck->Brand(), truck->Model(), truck->Year()));
    const Ref<Transform> lights = root->Find("Chassis/Lights");
    const Ref<Transform> bars = root->Find("Bars");
    const auto set = [](const Ref<Transform>& part, float x, float y, float z) {
        if (part) part->SetLocalEulerAngles(Vector3(x, y, z));
    };
    // Tested anew in each frame, which ends the routine if the cab disappears during the shake.
    while (head) {
        if (elapsed >= duration) {
            // Only the cab needs its stored pose back. The pass before this one had elapsed >=
            // duration, so its damper was 0: it left the other parts at zero angles and the bars
            // at -90 degrees.
            head->SetLocalRotation(headRest);
            co_return;
        }
        elapsed += Time::deltaTime();
        // Full strength for the first three quarters, then a straight fade. t runs from -3 to 1
        // and passes 0 at 1.125 s; at 1.3125 s it is 0.5, so the damper is 0.5, and at 1.5 s the
        // damper is 0.
        const float t = elapsed / duration * 4.0f - 3.0f;
        const float damper = t < 0.0f ? 1.0f : 1.0f - std::min(t, 1.0f);
        // 2v - 1 turns a random 0 to 1 into -1 to 1, so a and b stay within 0.05 either way. With
        // the largest factor, 1.8, a part tilts by at most 0.09 degrees. The bars swing around -90
        // degrees, not around 0.
        const float a = (2.0f * Random::Value() - 1.0f) * magnitude * damper;
        const float b = (2.0f * Random::Value() - 1.0f) * magnitude * damper;
        set(head, 1.5f * b, 1.7f * a, 0.0f);
        set(parts, 1.7f * a, 0.0f, 1.8f * b);
        set(lights, 1.7f * a, 0.0f, 1.8f * b);
        set(chassis, 0.8f * a, 0.0f, 0.8f * b);
        set(bars, 0.8f * a - 90.0f, 0.0f, 0.8f * b);
        co_await NextFrame{};
    }
}

// State of the running game, such as gamePaused, updateTime and playerControllers, is left out of
// the list. The texts are separate from the members, so a renamed member can keep its old text for
// data that refers to it.
void GameManager::Reflect(TypeBuilder<GameManager>& type) {
    type.Base<Behaviour>()
        .Field("developerMode", &GameManager::developerMode)
        .Field("showFrameRate", &GameManager::showFrameRate)
        .Field("disableAutoRespawn", &GameManager::disableAutoRespawn)
        .Field("autoRespawnFallDistance", &GameManager::autoRespawnFallDistance)
        .Field("frameRate", &GameManager::frameRate)
        .Field("currentPlayer", &GameManager::currentPlayer)
        .Field("previewingVehicleOnBase", &GameManager::previewingVehicleOnBase)
        .Field("cameraController", &GameManager::cameraController)
        .Field("mainCamera", &GameManager::mainCamera)
        .Field("skyValues", &GameManager::skyValues)
        .Field("input", &GameManager::input)
        .Field("buttons", &GameManager::buttons)
        .Field("controls", &GameManager::controls)
        .Field("TrafficHeadlight", &GameManager::TrafficHeadlight)
        .Field("wrongDirectionText", &GameManager::wrongDirectionText)
        .Field("startGameButton_Vertical", &GameManager::startGameButton_Vertical)
        .Field("startGameButton_Horizontal", &GameManager::startGameButton_Horizontal)
        .Field("gameCreator_Vertical", &GameManager::gameCreator_Vertical)
        .Field("gameCreator_Horizontal", &GameManager::gameCreator_Horizontal)
        .Field("onPlayerSpawn", &GameManager::onPlayerSpawn)
        .Field("onPlayerSpawnBefore", &GameManager::onPlayerSpawnBefore)
        .Field("navigationMaterial", &GameManager::navigationMaterial)
        .Field("originOffset", &GameManager::originOffset)
        .Field("selectedVehicleID", &GameManager::selectedVehicleID)
        .Method("PauseAllSystems", &GameManager::PauseAllSystems)
        .Method("ResumeAllSystems", &GameManager::ResumeAllSystems)
        .Method("LoadMainMenu", &GameManager::LoadMainMenu)
        .Method("SetSelectedVehicleID", &GameManager::SetSelectedVehicleID)
        .Method("Shake", &GameManager::Shake);
}

}  // namespace Orvex
