/*
 * Prepares the new-game window and fills its controls. Awake and OnEnable share CreationStep,
 * which collects the widgets, opens the encrypted store and notes in _inGame whether the active
 * scene is "World"; the later steps branch on that flag. StartStep then chooses the source of the
 * values: the stored options, or the room's settings during a room game. Stored values are shown
 * through the _Ui setters, so filling the window writes nothing back.
 */
#include "game/GameCreator.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/ModeButton.h"
#include "foundation/SwitchToggleButton.h"
#include "game/GameCreationMapSlot.h"
#include "game/RoomRole.h"
#include "game/RunOptionNames.h"
#include "game/ServicesManager.h"

namespace Orvex {

namespace {

// Cuts spaces, tabs and line breaks from both ends and keeps those inside. A text of nothing but
// such characters gives an empty string, and the early return keeps npos out of the length
// calculation.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// False when no room object is found, so playing alone needs no separate test.
bool InRoomGame() {
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    return room && room->IsMultiplayerGame();
}

}  // namespace

// Fills the widget fields from the window's reference table by key, so a key has to match the
// table's entry exactly. Without a table the fields keep what they held. The methods test most
// widgets before use, because a layout need not supply each one.
void GameCreator::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    if (!table) return;
    _mainCanvasGroup = table->Get<CanvasGroup>("main_canvas_group");
    _gameDurationModeButton = table->Get<ModeButton>("game_duration_mode_button");
    _weatherTimeModeButton = table->Get<ModeButton>("weather_time_mode_button");
    _weatherTypeModeButton = table->Get<ModeButton>("weather_type_mode_button");
    _homeButton = table->Get<Button>("home_button");
    _createButton = table->Get<Button>("create_button");
    _roomIDLabelText = table->Get<Text>("room_id_label_text");
    _roomIDInputField = table->Get<InputField>("room_id_input_field");
    _passwordLabelText = table->Get<Text>("password_label_text");
    _roomPasswordInputField = table->Get<InputField>("room_password_input_field");
    _passwordCanvasGroup = table->Get<CanvasGroup>("password_canvas_group");
    _playersLabelText = table->Get<Text>("players_label_text");
    _playerCountInputField = table->Get<InputField>("player_count_input_field");
    _playersCanvasGroup = table->Get<CanvasGroup>("players_canvas_group");
    _voiceToggle = table->Get<SwitchToggleButton>("voice_toggle");
    _chatToggle = table->Get<SwitchToggleButton>("chat_toggle");
    _playerSkinsToggle = table->Get<SwitchToggleButton>("player_skins_toggle");
    _multiplayerSection = table->Get<GameObject>("multiplayer_section");
    _playersSection = table->Get<GameObject>("players_section");
    _playerData = table->Get<GameObject>("player_data");
    _mapTypeLabelText = table->Get<Text>("map_type_label_text");
    _mapTypeCanvasGroup = table->Get<CanvasGroup>("map_type_canvas_group");
    // A missing list becomes an empty one, so code that walks the slots simply finds none.
    _mapSlots =
        table->GetList<GameCreationMapSlot>("map_slots").value_or(std::vector<Ref<GameCreationMapSlot>>{});
    _trafficDensityText = table->Get<Text>("traffic_density_text");
    _trafficDensitySlider = table->Get<Slider>("traffic_density_slider");
    _trafficSkinsToggle = table->Get<SwitchToggleButton>("traffic_skins_toggle");
    _trafficPlayerCollisionToggle = table->Get<SwitchToggleButton>("traffic_player_collision_toggle");
    _gameTimeLabelText = table->Get<Text>("game_time_label_text");
    _rewardText = table->Get<Text>("reward_text");
    _gameTimeCanvasGroup = table->Get<CanvasGroup>("game_time_canvas_group");
}

void GameCreator::Awake() {
    CreationStep();
}

// Runs from Awake and again from OnEnable after an orientation change inside a run, so it must
// stand being repeated. The store has to be open before StartStep, which reads the player limit
// from it.
void GameCreator::CreationStep() {
    UIResponsiveWindow::Awake();  // the widget references
    // The system's pair; a store already open (by the services glue, with the same settings) is kept.
    if (!EncryptedPrefs::IsOpen())
        EncryptedPrefs::Initialize(Settings::GetString("profileStore.password"),
                                   Settings::GetString("profileStore.salt"));
    // Set before InRunCreationStep and kept for the later steps; OnEnable, StartStep and OnDisable
    // rely on it instead of asking for the scene again.
    _inGame = SceneManager::GetActiveScene().name() == "World";
    if (_inGame) InRunCreationStep();
}

void GameCreator::OnEnable() {
    // OnOrientationChanged sets this flag and then calls OnEnable directly. It is cleared before
    // the work, so the next ordinary opening does not repeat the creation step.
    if (_startRefreshRequired) {
        _startRefreshRequired = false;
        CreationStep();
    }
    UIResponsiveWindow::OnEnable();
    if (_inGame) {
        // Inside a run the banner gives way to the window; OnDisable decides whether it comes
        // back.
        ServicesManager::HideBanner(true);
        if (IsMultiplayerSession()) RefreshPlayerList();
        return;
    }
    if (_multiplayerSection && _multiplayerSection->activeSelf()) {
        // A newly opened window starts its retry delays from the beginning, at 1 s, whatever the
        // previous opening had reached. A window whose multiplayer section is hidden asks for no
        // room id.
        idFailures = 0;
        RequestRoomId();
    }
}

// May run more than once: as the start step, after an orientation change, and when the room's
// settings change. It therefore makes sure of the widget references itself.
void GameCreator::StartStep() {
    if (!ReferencesUpdated) UpdateReferences();
    // The room id and the player count are shown in input fields but cannot be typed into.
    if (_roomIDInputField) _roomIDInputField->SetInteractable(false);
    if (_playerCountInputField) _playerCountInputField->SetInteractable(false);
    // In the "Start" scene the stored options are shown even if a room object reports a room game;
    // the room's values count only inside a run.
    if (!_inGame || !InRoomGame())
        ShowStoredOptions();
    else
        RoomStartStep();
}

// Shows what the stores hold, with a default for each key never written: 4 players, voice and chat
// off, skins and traffic collision on, traffic 25, length 2. ApplyChanges falls back to the same
// numbers for the keys it reads, so a change to a default here belongs there too.
void GameCreator::ShowStoredOptions() {
    SetPlayerCount_Ui(EncryptedPrefs::GetInt(PlayerCountKey, 4));
    SetVoice_Ui(PlayerPrefs::GetInt(VoiceKey, 0) == 1);
    SetChat_Ui(PlayerPrefs::GetInt(ChatKey, 0) == 1);
    SetVehicleSkin_Ui(PlayerPrefs::GetInt(PlayerSkinsKey, 1) == 1);
    SelectMap_Ui(PlayerPrefs::GetInt(ThemeKey, 0));
    SetTrafficDensity_Ui(static_cast<float>(PlayerPrefs::GetInt(TrafficAmountKey, 25)));
    SetTrafficSkin_Ui(PlayerPrefs::GetInt(TrafficSkinsKey, 1) == 1);
    SetTrafficCollision_Ui(PlayerPrefs::GetInt(TrafficCollisionKey, 1) == 1);
    // The store holds a number while the setter takes a name. A number with no matching member
    // turns into an empty name, which the setter treats as unknown.
    SetWeatherTime_Ui(
        RunOptionNames::NameOf(RunOptionNames::Time(), PlayerPrefs::GetInt(TimeKey, 0)).value_or(""));
    SetWeatherType_Ui(
        RunOptionNames::NameOf(RunOptionNames::Weather(), PlayerPrefs::GetInt(WeatherKey, 0)).value_or(""));
    SetGameDuration_Ui(std::to_string(PlayerPrefs::GetInt(DurationKey, 2)));
}

// Can be repeated with the same value without piling up marks, which OnOrientationChanged relies
// on when it applies the current state again.
void GameCreator::SetRoomConfigLock(bool locked) {
    if (!ReferencesUpdated) UpdateReferences();
    for (const Ref<Text>& label :
         {_roomIDLabelText, _passwordLabelText, _playersLabelText, _mapTypeLabelText, _gameTimeLabelText}) {
        if (!label) continue;
        const std::string text = label->text();
        if (locked) {
            // The search comes first so that a second lock leaves "Map <sprite=0>" alone instead
            // of adding another icon.
            if (text.find(LockMark) == std::string::npos) label->SetText(text + LockMark);
        } else {
            // Searches for the tag without LockMark's leading space and trims what is left, so
            // "Map <sprite=0>" becomes "Map". A label without the tag gives npos, which keeps its
            // whole text. Anything after the tag is dropped.
            label->SetText(Trimmed(text.substr(0, text.find("<sprite=0>"))));
        }
    }
    for (const Ref<CanvasGroup>& group :
         {_passwordCanvasGroup, _playersCanvasGroup, _mapTypeCanvasGroup, _gameTimeCanvasGroup})
        if (group) group->SetEnabled(locked);
    // Remembered so that the same state can be put back after the layout changes.
    _roomConfigLocked = locked;
}

// Makes the window's settings and the methods its controls call available by name. The widget
// references are left out because OnUpdateReferences fills them from the table. SetPlayerCount is
// overloaded, so the cast is needed to pick the form that takes text.
void GameCreator::Reflect(TypeBuilder<GameCreator>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("portrait", &GameCreator::portrait)
        .Field("maxPlayerCount", &GameCreator::maxPlayerCount)
        .Field("portraitScrollRect", &GameCreator::portraitScrollRect)
        .Field("_roomConfigLocked", &GameCreator::_roomConfigLocked)
        .Method("SelectMap", &GameCreator::SelectMap)
        .Method("SetVoice", &GameCreator::SetVoice)
        .Method("SetChat", &GameCreator::SetChat)
        .Method("SetVehicleSkin", &GameCreator::SetVehicleSkin)
        .Method("SetTrafficDensity", &GameCreator::SetTrafficDensity)
        .Method("SetTrafficSkin", &GameCreator::SetTrafficSkin)
        .Method("SetTrafficCollision", &GameCreator::SetTrafficCollision)
        .Method("SetWeatherTime", &GameCreator::SetWeatherTime)
        .Method("SetWeatherType", &GameCreator::SetWeatherType)
        .Method("SetGameDuration", &GameCreator::SetGameDuration)
        .Method("SetRoomID", &GameCreator::SetRoomID)
        .Method("SetPassword", &GameCreator::SetPassword)
        .Method("SetPlayerCount",
                static_cast<void (GameCreator::*)(const std::string&)>(&GameCreator::SetPlayerCount))
        .Method("AddToPlayerCount", &GameCreator::AddToPlayerCount)
        .Method("CreateRoom", &GameCreator::CreateRoom)
        .Method("StartGame", &GameCreator::StartGame)
        .Method("SetRoomConfigLock", &GameCreator::SetRoomConfigLock)
        .Method("ApplyChanges", &GameCreator::ApplyChanges)
        .Method("UpdateUI", &GameCreator::UpdateUI)
        .Method("RefreshPlayerList", &GameCreator::RefreshPlayerList)
        .Method("BackToMenuPressed", &GameCreator::BackToMenuPressed)
        .Method("PauseGame", &GameCreator::PauseGame)
        .Method("ResumeGame", &GameCreator::ResumeGame)
        .Method("InGameOpenSettingsWindow", &GameCreator::InGameOpenSettingsWindow);
}

}  // namespace Orvex
