/*
 * Puts the selected truck into the world and takes it from spawning to the start of a run. Start
 * creates the truck, publishes it through the game manager and fires the spawn events, whose
 * listener from Awake hooks up crash handling. MovePlayerToBase waits over frames until the truck,
 * the base sector, the traffic and any room player are ready. ConfirmVehicle begins the run.
 * Several steps depend on whether a multiplayer room is active: alone, this code starts the
 * traffic itself, while in a room the start is marked in the room's shared data.
 */
#include "game/PlayerVehicleSpawner.h"

#include <string_view>
#include <typeinfo>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/UIWindowManager.h"
#include "game/BaseManager.h"
#include "game/CameraModeRole.h"
#include "game/GameCreator.h"
#include "game/GameManager.h"
#include "game/RoadChainRole.h"
#include "game/RoomRole.h"
#include "game/ServicesManager.h"
#include "game/TrafficRole.h"
#include "game/TransitionController.h"
#include "game/VehicleViewConfigRole.h"
#include "game/WorldBuilderRole.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "PlayerVehicleSpawner";
// Start compares this with full type names as text, so if the type is renamed without changing it,
// the behaviours are no longer enabled and no error appears.
constexpr const char* MeshCombinerType = "Orvex.CombineChildren";

template <class E>
std::string MemberName(E value) {
    return ValueTraits<E>::ToText(value);
}

Ref<TruckRole> CurrentTruck() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? manager->currentPlayer : Ref<TruckRole>();
}

// An empty result covers both no room object and a room not in a multiplayer game, so callers can
// read it simply as playing alone.
Ref<RoomRole> Room() {
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    return room && room->IsMultiplayerGame() ? room : Ref<RoomRole>();
}

// Makes the current truck's traffic marker the traffic's managing player.
void ManageCurrentTruck() {
    const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
    const Ref<TruckRole> truck = CurrentTruck();
    if (traffic && truck) traffic->SetManagingPlayer(truck->PlayerInTraffic());
}

void StartTraffic() {
    if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>()) traffic->InitializeTraffic(true);
}

void LockRoomConfig() {
    if (const Ref<GameCreator> creator = PlayerVehicleSpawner::CurrentGameCreator())
        creator->SetRoomConfigLock(true);
}

// Every other case, including no window manager, counts as landscape and so selects the horizontal
// button and creator.
bool CurrentLayoutIsPortrait() {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    return windows && windows->currentOrientation == UIWindowOrientation::Portrait;
}

}  // namespace

// Each layout has its own button, so the choice is made on every call; a kept result would go
// stale when the orientation changes.
Ref<Button> PlayerVehicleSpawner::CurrentStartButton() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return {};
    return CurrentLayoutIsPortrait() ? manager->startGameButton_Vertical
                                     : manager->startGameButton_Horizontal;
}

Ref<GameCreator> PlayerVehicleSpawner::CurrentGameCreator() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return {};
    return CurrentLayoutIsPortrait() ? manager->gameCreator_Vertical : manager->gameCreator_Horizontal;
}

void PlayerVehicleSpawner::SetStartButtonLabel(const std::string& label) {
    const Ref<Button> button = CurrentStartButton();
    // The label is expected on the button's first child. A button without children, or whose first
    // child has no Text, is left unchanged.
    if (!button || button->transform()->childCount() == 0) return;
    if (const Ref<Text> text = button->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
        text->SetText(label);
}

void PlayerVehicleSpawner::SetStartButton(bool interactable, const std::string& label) {
    if (const Ref<Button> button = CurrentStartButton()) button->SetInteractable(interactable);
    SetStartButtonLabel(label);
}

// Player::OnRunFinished uses this too, so the started and finished events carry the same keys. An
// absent scene object gives a fixed default, such as "1" for players without a room, instead of
// dropping its key.
std::vector<AnalyticsParameter> PlayerVehicleSpawner::RunParameters() {
    const Ref<TruckRole> truck = CurrentTruck();
    const Ref<RoomRole> room = Room();
    const Ref<RoadChainRole> road = FindInstance<RoadChainRole>();
    const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
    const Ref<GameManager> manager = GameManager::Instance();
    Ref<CameraModeRole> camera;
    if (manager && manager->cameraController)
        camera = manager->cameraController->GetComponent<CameraModeRole>();
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    return {
        {"vehicle", truck ? truck->VehicleID() : std::string()},
        {"multiplayer", flag(static_cast<bool>(room))},
        {"players", room ? Invariant::ToString(room->playerCount()) : std::string("1")},
        {"theme", road ? MemberName(road->theme()) : std::string("None")},
        {"time", road ? MemberName(road->time()) : std::string("Realistic")},
        {"weather", road ? MemberName(road->weather()) : std::string("Realistic")},
        {"duration", road ? Invariant::ToString(road->duration()) : std::string("0")},
        {"traffic_amount", traffic ? Invariant::ToString(traffic->MaxVehicles()) : std::string("0")},
        {"traffic_skins", flag(traffic && traffic->EnableSkins())},
        {"traffic_collision", flag(traffic && traffic->EnablePlayerCollision())},
        {"camera", camera ? camera->modeName() : std::string("TouchOrbit")},
        {"orientation", MemberName(windows ? windows->currentOrientation : UIWindowOrientation::Undefined)},
    };
}

void PlayerVehicleSpawner::Awake() {
    SetFrameSteps(FrameSteps::None);
    // Added in Awake because Start fires onPlayerSpawn itself, and the handler has to be attached
    // by then.
    if (const Ref<GameManager> manager = GameManager::Instance())
        spawnListener = manager->onPlayerSpawn.AddListener(this, [this] { OnPlayerSpawn(); });
}

void PlayerVehicleSpawner::OnDestroy() {
    // A handle of 0 is taken to mean that no listener was added, so there is nothing to remove.
    if (const Ref<GameManager> manager = GameManager::Instance(); manager && spawnListener != 0)
        manager->onPlayerSpawn.RemoveListener(spawnListener);
}

void PlayerVehicleSpawner::OnPlayerSpawn() {
    const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
    if (!traffic) return;
    // In a room the managing player is not chosen at spawn; ConfirmVehicle does it, and only for
    // the room's game manager.
    if (!Room()) ManageCurrentTruck();
    if (TrafficRole::CrashEvent* crashed = traffic->onCrashed()) {
        // Removing before adding keeps a single registration however often a spawn is reported. A
        // second one would reposition the truck twice for one crash.
        crashed->RemoveListener(this, &PlayerVehicleSpawner::DelayOnCrash);
        crashed->AddListener(this, &PlayerVehicleSpawner::DelayOnCrash);
    }
}

Ref<GameObject> PlayerVehicleSpawner::SpawnVehicle() {
    const Ref<GameManager> manager = GameManager::Instance();
    // Without a game manager the first template is used. The range check below precedes the cast
    // to size_t, which would turn a negative index into a huge one.
    const int index = manager ? manager->selectedVehicleID : 0;
    if (index < 0 || index >= static_cast<int>(vehicles.size())) {
        Log::Error(Tag, "No truck template at {0} (the spawner has {1})", index,
                   static_cast<int>(vehicles.size()));
        return {};
    }
    const NamedTemplate& entry = vehicles[static_cast<std::size_t>(index)];
    // Waiting for completion blocks until the truck exists, so Start can publish it and fire the
    // events without a coroutine.
    const Ref<GameObject> vehicle =
        entry.templateReference.InstantiateAsync(Vector3::up * SpawnHeight, Quaternion::identity, transform())
            .WaitForCompletion();
    if (!vehicle) {
        Log::Error(Tag, "The truck template \"{0}\" could not be instantiated", entry.templateName);
        return {};
    }
    // Start uses the TruckRole of a returned vehicle without testing it, so an object lacking one
    // is destroyed here and reported as a failed spawn.
    if (!vehicle->GetComponent<TruckRole>()) {
        Log::Error(Tag, "The truck template \"{0}\" has no driving layer", entry.templateName);
        Object::Destroy(vehicle);
        return {};
    }
    return vehicle;
}

void PlayerVehicleSpawner::Start() {
    ServicesManager::HideBanner(true);
    currentVehicle = SpawnVehicle();
    // After a failed spawn no current player is set here, no spawn event fires and the start
    // button is left alone.
    if (!currentVehicle) return;
    const Ref<TruckRole> truck = currentVehicle->GetComponent<TruckRole>();
    const Ref<GameManager> manager = GameManager::Instance();
    if (manager) {
        // Must be set before the events below, because OnPlayerSpawn reads the current truck
        // through the game manager.
        manager->currentPlayer = truck;
        if (manager->cameraController) manager->cameraController->gameObject()->SetActive(true);
        manager->previewingVehicleOnBase = truck;
    }
    if (const Ref<VehicleViewConfigRole> view = truck->VehicleCameraConfig()) view->UpdateCameraController();
    if (manager) {
        manager->onPlayerSpawnBefore.Invoke();
        manager->onPlayerSpawn.Invoke();
    }
    // The event handlers above could have changed this reference, so it is tested again before
    // use.
    if (currentVehicle) {
        for (const Ref<Behaviour>& behaviour : currentVehicle->GetComponentsInChildren<Behaviour>(true))
            if (behaviour && UIWindowManager::FullNameOf(typeid(*behaviour.Get())) == MeshCombinerType)
                behaviour->SetEnabled(true);
    }
    // In a room the button stays disabled until OnSessionStarted or OnGameStarted decides. Alone,
    // traffic starts right away and only the label changes.
    if (Room()) {
        SetStartButton(false, WaitingLabel);
    } else {
        ManageCurrentTruck();
        StartTraffic();
        SetStartButtonLabel(StartLabel);
    }
}

// Both waits share one start time and one warned flag, so a slow load logs at most one warning.
// Neither wait has a time limit, and the callback runs only after both are over.
Coroutine PlayerVehicleSpawner::MovePlayerToBase(std::function<void()> callback) {
    const float started = Time::time();
    bool warned = false;

    while (!CurrentTruck()) {
        if (!warned && Time::time() - started >= WaitWarningSeconds) {
            warned = true;
            Log::Warning(Tag, "The move to the base still waits for: the player's truck");
        }
        co_await NextFrame{};
    }
    const Ref<BaseManager> base = BaseManager::Instance();
    if (base) base->GoToTarget("Dealer");
    if (const Ref<PlayerVehicleSpawner> spawner = Instance()) {
        // A base sector placed before this point still counts.
        spawner->baseSectorLoaded = base && base->baseSectorInstantiated;
        // The assignment replaces whatever handler the base had. The handler tests its captured
        // spawner when it runs, as the sector may arrive much later.
        if (base) {
            const Ref<PlayerVehicleSpawner> self = spawner;
            base->OnBaseSectorLoaded = [self] {
                if (self) self->baseSectorLoaded = true;
            };
        }
    }
    // Objects are looked up again each frame because they may appear or change during the wait.
    // The unmet conditions are joined into text, such as "the base sector, the traffic"; an empty
    // text ends the loop, and a filled one goes into the warning.
    while (true) {
        std::string failing;
        const auto fail = [&failing](std::string_view condition) {
            if (!failing.empty()) failing += ", ";
            failing += condition;
        };
        const Ref<PlayerVehicleSpawner> spawner = Instance();
        // The spawner's flag is preferred, as the handler above sets it; without a spawner the
        // base's own flag decides.
        const bool sectorLoaded =
            spawner ? spawner->baseSectorLoaded : (base && base->baseSectorInstantiated);
        if (!sectorLoaded) fail("the base sector");
        // A scene without traffic, or with a vehicle maximum of 0, has nothing to get ready and
        // does not hold up the move.
        if (const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
            traffic && !traffic->TrafficReady() && traffic->MaxVehicles() != 0)
            fail("the traffic");
        if (failing.empty()) {
            // The room's player is checked only when the other conditions hold, so the warning
            // names it only when nothing else is outstanding.
            const Ref<RoomRole> room = Room();
            if (room && !room->playerReady()) fail("the room's player");
        }
        if (failing.empty()) break;
        if (!warned && Time::time() - started >= WaitWarningSeconds) {
            warned = true;
            Log::Warning(Tag, "The move to the base still waits for: {0}", failing);
        }
        co_await NextFrame{};
    }
    if (const Ref<TransitionController> cover = TransitionController::Instance()) cover->Fade(false, 0.0f);
    if (callback) callback();
}

void PlayerVehicleSpawner::ConfirmVehicle() {
    if (const Ref<RoomRole> room = Room()) {
        // Only the game manager or session owner writes the "Game Started" mark that
        // OnSessionStarted looks for; other players just log.
        if (room->gameManagerOrSessionOwner()) {
            Log::Info(Tag, "Game Started Manager");
            room->ManagerDataSet("Game Started", true);
            room->PlayerDataSet("Ready", true);
            // Narrower than the test above: a session owner who is not the game manager marks the
            // start but does not take over the traffic.
            if (room->isGameManager()) ManageCurrentTruck();
        } else {
            Log::Info(Tag, "Game Started Not Manager");
        }
        // The room creates the player's objects when the truck's network object starts; a truck
        // is registered once, however many runs it drives.
        if (currentVehicle && currentVehicle != syncedVehicle) {
            room->SyncPlayerObject(currentVehicle);
            // Remembered by reference, so confirming again with the same truck skips the
            // registration while a new truck gets its own.
            syncedVehicle = currentVehicle;
        }
    } else {
        // Repeats the two traffic steps from Start and then locks the room settings, which in a
        // room happens in OnGameStarted instead.
        ManageCurrentTruck();
        StartTraffic();
        LockRoomConfig();
    }
    if (const Ref<ServicesManager> services = ServicesManager::Instance();
        services && services->analyticsReady())
        ServicesManager::LogAnalyticsEvent("game_started", "Game started", RunParameters());
    // Runs as a separate coroutine, so its one-second pause does not delay the physics switch
    // below.
    StartCoroutine(DisplayRunStartAdverts());
    if (const Ref<WorldBuilderRole> world = FindInstance<WorldBuilderRole>())
        world->SetEnablePhysicsWhileLoading(true);
}

Coroutine PlayerVehicleSpawner::DisplayRunStartAdverts() {
    co_await WaitForSeconds(1.0f);
    ServicesManager::DisplayBanner();
    ServicesManager::DisplayInterstitial(100, -1);
}

void PlayerVehicleSpawner::OnSessionStarted() {
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    // When the mark is already set, the game is under way and the button goes straight to its
    // started state.
    if (room && room->ManagerDataCheck("Game Started")) {
        OnGameStarted();
        return;
    }
    // No room at all counts as no authority, which leaves the button disabled with the waiting
    // label.
    const bool authority = room && room->gameManagerOrSessionOwner();
    SetStartButton(authority, authority ? StartLabel : WaitingLabel);
}

// Enables the button for whoever receives this, with no authority test, since the game has already
// begun.
void PlayerVehicleSpawner::OnGameStarted() {
    LockRoomConfig();
    SetStartButton(true, StartLabel);
}

void PlayerVehicleSpawner::DelayOnCrash(Ref<TrafficVehicleRole> trafficVehicle, Ref<GameObject> playerObject,
                                        std::function<void()> callback) {
    (void)trafficVehicle;
    // Neither early return runs the callback; past them, it is handed over to Reposition.
    if (!playerObject) return;
    const Ref<TruckRole> truck = playerObject->GetComponent<TruckRole>();
    if (!truck) return;
    const Ref<Transform> at = playerObject->transform();
    // Passes the truck's own present position and rotation, so it is put back where it crashed and
    // not at a spawn point.
    truck->Reposition(at->position(), at->rotation(), true, std::move(callback));
}

void PlayerVehicleSpawner::NamedTemplate::Reflect(TypeBuilder<NamedTemplate>& type) {
    type.Field("templateName", &NamedTemplate::templateName)
        .Field("templateReference", &NamedTemplate::templateReference)
        .Field("spawnPointOffset", &NamedTemplate::spawnPointOffset);
}

void PlayerVehicleSpawner::Reflect(TypeBuilder<PlayerVehicleSpawner>& type) {
    // The quoted names are separate from the C++ ones: renaming a member leaves its reflected name
    // as it was until the text is changed too.
    type.Base<Behaviour>()
        .Field("vehicles", &PlayerVehicleSpawner::vehicles)
        .Field("trailers", &PlayerVehicleSpawner::trailers)
        .Field("currentVehicle", &PlayerVehicleSpawner::currentVehicle)
        .Field("baseSectorLoaded", &PlayerVehicleSpawner::baseSectorLoaded)
        .Method("ConfirmVehicle", &PlayerVehicleSpawner::ConfirmVehicle)
        .Method("OnSessionStarted", &PlayerVehicleSpawner::OnSessionStarted)
        .Method("OnGameStarted", &PlayerVehicleSpawner::OnGameStarted);
}

}  // namespace Orvex
