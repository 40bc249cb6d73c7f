/*
 * Fills a TypeRegistry through one flat run of calls, each tying a C++ type to the text name it is
 * registered under. The scene, stat and window registrars go in first, then the enumerations and
 * classes of this folder. The names are plain strings, so renaming a C++ class leaves its
 * registered name as it was, and a new type needs both its include above and an entry below. The
 * function keeps no state of its own: everything goes into the registry it is given.
 */
#include "game/GameFolderTypes.h"

#include "game/BaseManager.h"
#include "game/ColliderTrigger.h"
#include "game/GameCreationMapSlot.h"
#include "game/GameCreator.h"
#include "game/GameEndTrigger.h"
#include "game/GarageSummaryWindow.h"
#include "game/JobStart.h"
#include "game/MultiplayerPlayerData.h"
#include "game/MultiplayerRoomData.h"
#include "game/MultiplayerRoomSelection.h"
#include "game/PlayerVehicleSpawner.h"

#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "foundation/StatTypes.h"
#include "foundation/WindowTypes.h"
#include "game/CustomEditorMenuItem.h"
#include "game/DebugManager.h"
#include "game/Debugger.h"
#include "game/DevConsoleUI.h"
#include "game/EconomyManager.h"
#include "game/Enums.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/MainMenu.h"
#include "game/MusicManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/QualityAdaption.h"
#include "game/Rewards.h"
#include "game/SaveLoadManager.h"
#include "game/ServicesManager.h"
#include "game/SettingsMenuWindow.h"
#include "game/TransitionController.h"
#include "game/VehicleDataManager.h"
#include "game/VehicleProperties.h"

namespace Orvex {

void RegisterGameFolderTypes(TypeRegistry& registry) {
    // Use receives the registrar function itself, not the result of calling it, so the registry
    // decides how it is run. GarageSummaryWindow also builds on a type outside this list: its
    // Reflect names UIResponsiveWindow as its base.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterStatTypes);
    registry.Use(RegisterWindowTypes);  // the settings window's bases
    Enums::Register(registry);
    // Each Value pairs a text with an enumerator, so the order of these lines does not affect the
    // mapping. An enumerator added to JobType has no text here until it gets a line of its own.
    registry.Enum<JobType>("Orvex.JobType")
        .Value("Bus", JobType::Bus)
        .Value("Truck", JobType::Truck)
        .Value("Car", JobType::Car);
    registry.Register<VehicleProperties>("Orvex.VehicleProperties");
    registry.Register<VehicleDataManager>("Orvex.VehicleDataManager");
    registry.Register<Player>("Orvex.Player");
    registry.Register<PlayerManager>("Orvex.PlayerManager");
    registry.Register<TransitionController>("Orvex.TransitionController");
    registry.Register<MusicManager>("Orvex.MusicManager");
    registry.Register<GameManager>("Orvex.GameManager");
    registry.Register<ServicesManager>("Orvex.ServicesManager");
    registry.Register<Rewards>("Orvex.Rewards");
    registry.Register<MainMenu>("Orvex.MainMenu");
    registry.Register<LoadSettings>("Orvex.LoadSettings");
    registry.Register<QualityAdaption>("Orvex.QualityAdaption");
    registry.Register<SettingsMenuWindow>("Orvex.SettingsMenuWindow");
    registry.Register<DebugManager>("Orvex.DebugManager");
    registry.Register<EconomyManager>("Orvex.EconomyManager");
    // Entered through Class, while the other classes here use Register; keep that difference when
    // moving or copying lines.
    registry.Class<SaveLoadManager>("Orvex.SaveLoadManager");
    registry.Register<CustomEditorMenuItem>("Orvex.CustomEditorMenuItem");
    registry.Register<DevConsoleUI>("Orvex.DevConsoleUI");
    registry.Register<Debugger>("Orvex.Debugger");
    // Nested types are written with a dot where C++ has "::", so the owner's name is part of the
    // registered name.
    registry.Register<BaseManager::BaseTargetWrapper>("Orvex.BaseManager.BaseTargetWrapper");
    registry.Register<BaseManager>("Orvex.BaseManager");
    registry.Register<PlayerVehicleSpawner>("Orvex.PlayerVehicleSpawner");
    registry.Register<PlayerVehicleSpawner::NamedTemplate>("Orvex.PlayerVehicleSpawner.NamedTemplate");
    registry.Register<GameCreationMapSlot>("Orvex.GameCreationMapSlot");
    registry.Register<GameCreator>("Orvex.GameCreator");
    registry.Register<GameEndTrigger>("Orvex.GameEndTrigger");
    // TriggerType is nested in ColliderTrigger but is an entry of its own, placed ahead of its
    // owner.
    registry.Enum<ColliderTrigger::TriggerType>("Orvex.ColliderTrigger.TriggerType")
        .Value("Sleep", ColliderTrigger::TriggerType::Sleep)
        .Value("Fuel", ColliderTrigger::TriggerType::Fuel)
        .Value("Repair", ColliderTrigger::TriggerType::Repair)
        .Value("Job", ColliderTrigger::TriggerType::Job);
    registry.Register<ColliderTrigger>("Orvex.ColliderTrigger");
    registry.Register<GarageSummaryWindow>("Orvex.GarageSummaryWindow");
    registry.Register<JobStart>("Orvex.JobStart");
    registry.Register<MultiplayerPlayerData>("Orvex.MultiplayerPlayerData");
    registry.Register<MultiplayerRoomData>("Orvex.MultiplayerRoomData");
    registry.Register<MultiplayerRoomSelection>("Orvex.MultiplayerRoomSelection");
}

}  // namespace Orvex
