#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/services/AnalyticsParameter.h"

template <class T>
class TypeBuilder;
class Button;
class GameObject;

namespace Orvex {

class GameCreator;
class TrafficVehicleRole;

// Puts the player's truck into the world and takes the run from an empty world to a confirmed
// job: spawns the chosen truck far above the world and raises the spawn events, moves it to the
// base's dealer spot and reveals the screen once the base and the traffic are ready, labels the
// start button for single play and for a room, and confirms the truck when a job starts. It also
// carries the truck and trailer templates the garage windows use.
class PlayerVehicleSpawner : public Behaviour, public SceneSingleton<PlayerVehicleSpawner> {
public:
    struct NamedTemplate {
        std::string templateName;
        AssetReference templateReference;
        Vector3 spawnPointOffset;
        static void Reflect(TypeBuilder<NamedTemplate>& type);
    };

    static constexpr float SpawnHeight = 9999.0f;
    static constexpr const char* StartLabel = "START";
    static constexpr const char* WaitingLabel = "WAITING FOR ROOM OWNER...";
    // After this long, a wait of the move to the base logs which of its conditions still fail.
    static constexpr float WaitWarningSeconds = 30.0f;

    std::vector<NamedTemplate> vehicles;  // parallel to the truck catalogue
    std::vector<NamedTemplate> trailers;
    Ref<GameObject> currentVehicle;
    bool baseSectorLoaded = false;

    // Waits for the truck, sends it to the dealer spot, waits for the base sector, the traffic and
    // (in a room) the local player, then reveals the screen and runs `callback`. Started by the road
    // manager on its own object once the start base is laid.
    static Coroutine MovePlayerToBase(std::function<void()> callback = {});

    // The job start: starts the traffic or publishes the game start to the room, registers the
    // truck for synchronisation, logs "game_started" and schedules the run start's adverts.
    void ConfirmVehicle();
    // A player's state in the room changed.
    void OnSessionStarted();
    void OnGameStarted();
    // The traffic's crash event: settles a crashed player truck where it stands, then `callback`.
    void DelayOnCrash(Ref<TrafficVehicleRole> trafficVehicle, Ref<GameObject> playerObject,
                      std::function<void()> callback);

    // The twelve parameters of "game_started" and "game_finished", taken now.
    static std::vector<AnalyticsParameter> RunParameters();
    // The start button and the new-game window of the current layout.
    static Ref<Button> CurrentStartButton();
    static Ref<GameCreator> CurrentGameCreator();
    static void SetStartButton(bool interactable, const std::string& label);
    static void SetStartButtonLabel(const std::string& label);

    static void Reflect(TypeBuilder<PlayerVehicleSpawner>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnPlayerSpawn();
    Ref<GameObject> SpawnVehicle();
    Coroutine DisplayRunStartAdverts();

    Event<>::Id spawnListener = 0;
    Ref<GameObject> syncedVehicle;  // the truck last registered with the room
};

}  // namespace Orvex
