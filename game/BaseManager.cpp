/*
 * Switches the game between the base and driving, and reports when the first chunk's base sector
 * is in place. Start launches a coroutine that waits for the first road chunk and then for its
 * sector spawner, ending in BaseSectorPlaced. Separately, GoToTarget enters the base if needed and
 * brings menu, truck and camera to a spot, and LeaveBase returns to driving. The window manager,
 * truck, cameras and controls are looked up at each use and may be absent, in which case their
 * step is skipped. playerInBase records the current state.
 */
#include "game/BaseManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/CameraModeRole.h"
#include "game/CameraSpotRole.h"
#include "game/CameraSwitchRole.h"
#include "game/ElementsWindowRole.h"
#include "game/GameManager.h"
#include "game/RoadChainRole.h"
#include "game/RoomRole.h"
#include "game/RouteProgressRole.h"
#include "game/SectorSpawnerRole.h"
#include "game/VehicleDataManager.h"
#include "game/VehicleInputRole.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "BaseManager";

// Asks the game manager each time instead of keeping the truck, so a change of truck is picked up.
// Empty when there is no manager or no truck, so callers test it.
Ref<TruckRole> CurrentTruck() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? manager->currentPlayer : Ref<TruckRole>();
}

void UpdateElements() {
    if (const Ref<ElementsWindowRole> elements = FindInstance<ElementsWindowRole>())
        elements->UpdateElementsVisibility();
}

void UpdateIndicators() {
    if (const Ref<RouteProgressRole> progress = FindInstance<RouteProgressRole>())
        progress->UpdateIndicators();
}

void SetControlsVisibility(bool visible) {
    if (const Ref<VehicleInputRole> input = FindInstance<VehicleInputRole>())
        input->SetControlsVisibility(visible);
}

}  // namespace

// Matching is exact and case-sensitive: "Job" gives 2, "job" gives -1.
int BaseManager::TabIndex(const std::string& targetName) {
    if (targetName == "Garage") return 0;
    if (targetName == "Dealer") return 1;
    if (targetName == "Job") return 2;
    return -1;
}

// Returns the first match when names repeat. The pointer leads into baseTargets, so it must not be
// kept across a change to that list.
const BaseManager::BaseTargetWrapper* BaseManager::FindTarget(const std::string& targetName) const {
    for (const BaseTargetWrapper& target : baseTargets)
        if (target.targetName == targetName) return &target;
    return nullptr;
}

void BaseManager::Awake() {
    SetFrameSteps(FrameSteps::None);
    // Starts with the catalogue's first vehicle selected; without a catalogue or with an empty
    // one, the selection keeps its default value.
    if (const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
        catalogue && !catalogue->vehicleDatas.empty())
        selectedVehicleData = catalogue->vehicleDatas.front();
}

void BaseManager::Start() {
    StartCoroutine(ListenToBaseSector());
}

Coroutine BaseManager::ListenToBaseSector() {
    // The road manager lays its first chunk in its own start; wait for it past the first frame.
    co_await WaitForEndOfFrame{};
    Ref<GameObject> chunk;
    // Tries once per frame for as long as it takes, since both the road manager and its first
    // chunk may turn up late.
    while (true) {
        if (const Ref<RoadChainRole> road = FindInstance<RoadChainRole>())
            chunk = RefCast<GameObject>(road->FirstChunk());
        if (chunk) break;
        co_await NextFrame{};
    }
    const Ref<Transform> sector = chunk->transform()->Find(baseSectorName);
    const Ref<SectorSpawnerRole> spawner =
        sector ? sector->gameObject()->GetComponent<SectorSpawnerRole>() : Ref<SectorSpawnerRole>();
    // Ends the coroutine here, so OnBaseSectorLoaded is not raised and baseSectorInstantiated
    // stays false for this chunk.
    if (!spawner) {
        Log::Error(Tag, "The first chunk has no base sector spawner \"{0}\"", baseSectorName);
        co_return;
    }
    // A sector that is already loaded is reported at once, because a listener added now would have
    // missed its placing.
    if (spawner->IsLoaded()) {
        BaseSectorPlaced();
        co_return;
    }
    // The sector may be placed long after this coroutine has ended, so the listener holds its own
    // reference and tests it before the call.
    const Ref<BaseManager> self(this);
    spawner->AddSectorPlacedListener([self] {
        if (self) self->BaseSectorPlaced();
    });
}

void BaseManager::BaseSectorPlaced() {
    // Set before the action runs, so a listener that reads the flag already finds it true.
    baseSectorInstantiated = true;
    if (OnBaseSectorLoaded) OnBaseSectorLoaded();
}

void BaseManager::GoToTarget(std::string targetName) {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    if (windows) _baseWindowSelectGroup = windows->GetWindow<BaseMenuWindow>();
    // Moving from one spot to another does not enter the base a second time. This comes before the
    // name is looked up, so the base state does not depend on the spot being listed.
    if (!playerInBase) EnterBase();
    Log::Info(Tag, "Go to target: {0}", targetName);
    const BaseTargetWrapper* target = FindTarget(targetName);
    if (target == nullptr) return;
    // The base window is enabled before its tab is chosen below.
    if (windows)
        if (const Ref<UIWindow> baseWindow = windows->BaseWindow()) baseWindow->SetEnabled(true);
    if (_baseWindowSelectGroup) _baseWindowSelectGroup->SelectWindow(TabIndex(targetName));
    // Copied out of the target so that the callback below holds the camera spot itself and not a
    // pointer into baseTargets, which could change before the truck has been moved.
    const Ref<CameraSpotRole> cameraTarget = target->cameraTarget;
    if (const Ref<TruckRole> truck = CurrentTruck(); truck && target->vehicleSpawnPoint) {
        // The truck's own offset is added to the point: a point at (10, 0, 5) with an offset of
        // (0, 1.5, 0) puts it at (10, 1.5, 5). The camera flight is left to the callback, which
        // Reposition receives along with the new place.
        truck->Reposition(target->vehicleSpawnPoint->position() + truck->SpawnPointOffset(),
                          target->vehicleSpawnPoint->rotation(), false, [cameraTarget] {
                              if (cameraTarget) cameraTarget->GoToThisTarget();
                          });
    }
    // Stands outside the truck's branch, so the view changes even with no truck or no spawn point
    // for this spot.
    if (const Ref<CameraSwitchRole> cameras = FindInstance<CameraSwitchRole>())
        cameras->EnableSwitcherCamera(cameraTarget);
}

void BaseManager::EnterBase() {
    const Ref<TruckRole> truck = CurrentTruck();
    // Recovery is switched off before anything else, so that it can't move a truck that is
    // standing in the base.
    if (truck) truck->SetDisableAutoRespawn(true);
    SetControlsVisibility(false);
    if (truck) truck->SetAudioActive(false);
    // Set before the refreshes at the end, so code that reads the flag during them sees the new
    // state.
    playerInBase = true;
    // The HUD elements window is shown only where the scene has one: with its role absent the call
    // does nothing, and a role without its window is still reported by the window manager.
    if (FindInstance<ElementsWindowRole>())
        if (const Ref<UIWindowManager> windows = UIWindowManager::Instance())
            if (const Ref<UIWindow> elements = windows->GetWindow(ElementsWindowRole::WindowName))
                elements->SetEnabled(true);
    UpdateElements();
    UpdateIndicators();
}

void BaseManager::LeaveBase() {
    // Found through the camera switch, so without a switch in the scene both the mode and the
    // field of view stay as they are.
    Ref<CameraModeRole> camera;
    if (const Ref<CameraSwitchRole> cameras = FindInstance<CameraSwitchRole>())
        camera = cameras->vehicleCameraController();
    if (camera) camera->SetMode("TouchOrbit");
    if (const Ref<UIWindowManager> windows = UIWindowManager::Instance())
        if (const Ref<UIWindow> baseWindow = windows->BaseWindow()) baseWindow->SetEnabled(false);
    // The field of view is set after the mode, so a value brought in by the mode change would not
    // replace it. An orientation setting of 2 gives 60 degrees, any other value 40.
    if (camera) camera->SetFieldOfView(Prefs::Orientation() == 2 ? 60.0f : 40.0f);
    const Ref<TruckRole> truck = CurrentTruck();
    if (truck) truck->SetDisableAutoRespawn(false);
    SetControlsVisibility(true);
    if (truck) truck->SetAudioActive(true);
    // Cleared ahead of both refreshes, for the same reason as in EnterBase.
    playerInBase = false;
    UpdateElements();
    // Leaving the base marks the player as ready, in a multiplayer game only. It is done before
    // the indicators refresh, so that refresh comes after the new room data has been handed over.
    if (const Ref<RoomRole> room = FindInstance<RoomRole>(); room && room->IsMultiplayerGame())
        room->PlayerDataSet("Ready", true);
    UpdateIndicators();
}

// These strings are the keys for a spot's data, so renaming a member is harmless as long as its
// string stays.
void BaseManager::BaseTargetWrapper::Reflect(TypeBuilder<BaseTargetWrapper>& type) {
    type.Field("targetName", &BaseTargetWrapper::targetName)
        .Field("vehicleSpawnPoint", &BaseTargetWrapper::vehicleSpawnPoint)
        .Field("hasSecondarySpawn", &BaseTargetWrapper::hasSecondarySpawn)
        .Field("secondarySpawnPoint", &BaseTargetWrapper::secondarySpawnPoint)
        .Field("cameraTarget", &BaseTargetWrapper::cameraTarget);
}

// Only the fields set up in the scene and playerInBase are listed; the selected vehicle, the
// placed flag and the menu reference are filled in while running. The three methods are listed so
// that they can be reached by name.
void BaseManager::Reflect(TypeBuilder<BaseManager>& type) {
    type.Base<Behaviour>()
        .Field("exitCollider", &BaseManager::exitCollider)
        .Field("baseSectorName", &BaseManager::baseSectorName)
        .Field("playerInBase", &BaseManager::playerInBase)
        .Field("baseTargets", &BaseManager::baseTargets)
        .Method("GoToTarget", &BaseManager::GoToTarget)
        .Method("EnterBase", &BaseManager::EnterBase)
        .Method("LeaveBase", &BaseManager::LeaveBase);
}

}  // namespace Orvex
