/*
 * Fills a type registry with the types that the garage's scenes are built from. The engine's and
 * the window types go in first, then the calendar, the wheel and the radio follow under names that
 * begin with "Orvex.". The radio's classes describe their fields and methods in their own Reflect,
 * while the notification manager and the radio's mode are described in place here.
 */
#include "garage/GarageTypes.h"

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/NotificationManager.h"
#include "foundation/WindowTypes.h"
#include "garage/DailyRewardReceivedAnim.h"
#include "garage/DailyRewardSystem.h"
#include "garage/Radio.h"
#include "garage/RadioCountriesDropdown.h"
#include "garage/RadioPanel.h"
#include "garage/RewardPanelButtonIcons.h"
#include "garage/SpinWheelSystem.h"

namespace Orvex {

void RegisterGarageTypes(TypeRegistry& registry) {
    // The shared types come before the classes that build on them: Behaviour is the base named
    // below, and the radio panel's fields refer to UI components.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterAssetTypes);
    registry.Use(RegisterRenderTypes);
    registry.Use(RegisterAudioTypes);
    registry.Use(RegisterUiTypes);
    registry.Use(RegisterWindowTypes);
    // The notification manager has no folder registration of its own; the menu scene needs it
    // beside the calendar and the wheel.
    registry.Class<NotificationManager>("Orvex.NotificationManager").Base<Behaviour>();
    registry.Register<DailyRewardSystem::DailyReward>("Orvex.DailyRewardSystem.DailyReward");
    registry.Register<DailyRewardSystem::DailyRewardButton>("Orvex.DailyRewardSystem.DailyRewardButton");
    registry.Register<DailyRewardSystem>("Orvex.DailyRewardSystem");
    registry.Register<DailyRewardReceivedAnim>("Orvex.DailyRewardReceivedAnim");
    registry.Register<RewardPanelButtonIcons>("Orvex.RewardPanelButtonIcons");
    registry.Register<SpinWheelSystem::SpinWheelReward>("Orvex.SpinWheelSystem.SpinWheelReward");
    registry.Register<SpinWheelSystem>("Orvex.SpinWheelSystem");
    // Radio keeps its mode in the preferences as a number, so renumbering the enumerators would
    // change what a stored mode means.
    registry.Enum<Radio::RadioMode>("Orvex.Radio.RadioMode")
        .Value("Undefined", Radio::RadioMode::Undefined)
        .Value("DefaultRadio", Radio::RadioMode::DefaultRadio)
        .Value("CustomRadio", Radio::RadioMode::CustomRadio)
        .Value("MusicPlayer", Radio::RadioMode::MusicPlayer);
    // Station is the element type of Radio's `stations` and `customStations` fields, so it has an
    // entry of its own.
    registry.Register<Radio::Station>("Orvex.Radio.Station");
    registry.Register<Radio>("Orvex.Radio");
    registry.Register<RadioCountriesDropdown>("Orvex.RadioCountriesDropdown");
    registry.Register<RadioPanel>("Orvex.RadioPanel");
}

}  // namespace Orvex
