#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Coroutine.h"
#include "foundation/UIResponsiveWindow.h"

template <class T>
class TypeBuilder;
class Button;
class CanvasGroup;
class GameObject;
class InputField;
class ScrollRect;
class Slider;
class Text;
class Texture2D;

namespace Orvex {

class GameCreationMapSlot;
class MultiplayerPlayerData;
class ModeButton;
class SwitchToggleButton;

// The new-game window of one orientation: the run's options (map, time, weather, route length,
// traffic) and, for a room, the player limit, password, voice, chat and player skins, stored as run
// options the world reads when it builds the run. In "Start" it starts a run alone or reserves a
// room id and creates the room; inside a run it shows the run's options, and the settings a
// started run fixes (room id, password, player limit, map, time) are shown locked.
//
// - Each option has a storing setter (bound to its control) and a `_Ui` twin that only shows a
//   value; the twins never notify, so showing a value never stores it.
// - A failed room id request is asked again after 1 s, doubling to 30 s, while the window is open.
// - The room password is sent and stored trimmed, as the lobby and the room's settings trim it.
class GameCreator : public UIResponsiveWindow {
public:
    static constexpr const char* LockMark = " <sprite=0>";  // the lock icon of the text's sprites
    static constexpr float LockedControlAlpha = 0.75f;
    static constexpr float FirstRetrySeconds = 1.0f;
    static constexpr float LongestRetrySeconds = 30.0f;

    // Run options (plain store) and room keys (encrypted store).
    static constexpr const char* ThemeKey = "Game_Theme";
    static constexpr const char* TimeKey = "Game_Time";
    static constexpr const char* WeatherKey = "Game_Weather";
    static constexpr const char* DurationKey = "Game_Duration";
    static constexpr const char* TrafficAmountKey = "Traffic Vehicles Amount";
    static constexpr const char* TrafficSkinsKey = "Traffic Skins";
    static constexpr const char* TrafficCollisionKey = "Traffic Player Collision";
    static constexpr const char* PlayerSkinsKey = "Player Skins";
    static constexpr const char* VoiceKey = "Voice";
    static constexpr const char* ChatKey = "Chat";
    static constexpr const char* SessionKey = "Multiplayer Session";
    static constexpr const char* PasswordKey = "Multiplayer Password";
    static constexpr const char* PlayerCountKey = "Room Player Count";

    // The window shown in portrait (else the landscape one).
    bool portrait = false;
    int maxPlayerCount = 8;
    Ref<ScrollRect> portraitScrollRect;
    Ref<CanvasGroup> _mainCanvasGroup;
    Ref<ModeButton> _gameDurationModeButton;
    Ref<ModeButton> _weatherTimeModeButton;
    Ref<ModeButton> _weatherTypeModeButton;
    Ref<Button> _homeButton;
    Ref<Button> _createButton;
    Ref<Text> _roomIDLabelText;
    Ref<InputField> _roomIDInputField;
    Ref<Text> _passwordLabelText;
    Ref<InputField> _roomPasswordInputField;
    Ref<CanvasGroup> _passwordCanvasGroup;
    Ref<Text> _playersLabelText;
    Ref<InputField> _playerCountInputField;
    Ref<CanvasGroup> _playersCanvasGroup;
    Ref<SwitchToggleButton> _voiceToggle;
    Ref<SwitchToggleButton> _chatToggle;
    Ref<SwitchToggleButton> _playerSkinsToggle;
    Ref<GameObject> _multiplayerSection;
    Ref<GameObject> _playersSection;
    Ref<GameObject> _playerData;
    Ref<Text> _mapTypeLabelText;
    Ref<CanvasGroup> _mapTypeCanvasGroup;
    std::vector<Ref<GameCreationMapSlot>> _mapSlots;
    Ref<Text> _trafficDensityText;
    Ref<Slider> _trafficDensitySlider;
    Ref<SwitchToggleButton> _trafficSkinsToggle;
    Ref<SwitchToggleButton> _trafficPlayerCollisionToggle;
    Ref<Text> _gameTimeLabelText;
    Ref<Text> _rewardText;
    Ref<CanvasGroup> _gameTimeCanvasGroup;
    bool _inGame = false;
    std::vector<Ref<MultiplayerPlayerData>> players;
    Ref<ScrollRect> _playersScrollRect;
    bool _startRefreshRequired = false;
    // Avatar pictures by address; an address listed without a picture is downloading or failed,
    // and is never asked for again.
    std::map<std::string, Ref<Texture2D>> playerAvatarList;
    bool _roomConfigLocked = false;

    // ---- Option setters: the storing form and its showing twin ----
    void SelectMap(int theme);
    void SelectMap_Ui(int theme);
    void SetVoice(bool state);
    void SetVoice_Ui(bool state);
    void SetChat(bool state);
    void SetChat_Ui(bool state);
    void SetVehicleSkin(bool state);
    void SetVehicleSkin_Ui(bool state);
    void SetTrafficDensity(float density);
    void SetTrafficDensity_Ui(float density);
    void SetTrafficSkin(bool state);
    void SetTrafficSkin_Ui(bool state);
    void SetTrafficCollision(bool state);
    void SetTrafficCollision_Ui(bool state);
    // A name that is no member stores and shows nothing, with one logged error.
    void SetWeatherTime(const std::string& name);
    void SetWeatherTime_Ui(const std::string& name);
    void SetWeatherType(const std::string& name);
    void SetWeatherType_Ui(const std::string& name);
    // "2".."5" store that many chunks, "Endless" or "0" an endless route, anything else 2.
    void SetGameDuration(const std::string& text);
    void SetGameDuration_Ui(const std::string& text);
    void SetRoomID(const std::string& id);
    void SetRoomID_Ui(const std::string& id);
    void SetPassword(const std::string& pass);
    void SetPassword_Ui(const std::string& pass);
    // The limit is kept between 2 and maxPlayerCount; a text that is no number counts as 1.
    void SetPlayerCount(int count);
    void SetPlayerCount_Ui(int count);
    void SetPlayerCount(const std::string& text);
    void SetPlayerCount_Ui(const std::string& text);
    void AddToPlayerCount(int addition);

    // ---- Room creation and the run start ----
    void CreateRoom();
    // Stores `session` as the room to join ("" plays alone), covers the screen and loads "World".
    void StartGame(const std::string& session);
    // Locks or unlocks every option control while a room is being created.
    void SetControllerEnableDisable(bool locked);
    // The alpha group on `object`, added first when it has none.
    static Ref<CanvasGroup> ControllerGetCanvas(Ref<GameObject> object);
    static bool IsMultiplayerSession();

    // Locked: the five labels gain the lock mark (once) and the four groups are enabled, which greys
    // them; unlocked: the labels lose it and the groups are disabled.
    void SetRoomConfigLock(bool locked);

    // ---- Inside a run ----
    // Applies the stored options to the running world (and, for the room's leader, to the room).
    void ApplyChanges();
    // Greys and locks the window unless this device leads the room.
    void UpdateUI();
    // Rebuilds the player rows from the session's player list.
    void RefreshPlayerList();
    // Back to the menu, asking first unless alone in the base.
    void BackToMenuPressed();
    // Alone in "World": pause or resume every system; nothing in a room or in "Start".
    void PauseGame();
    void ResumeGame();
    void InGameOpenSettingsWindow();
    // The start step: the stored options (alone) or the room's (in a room game). The multiplayer
    // glue runs it again when the room's settings change.
    void StartStep();

    // The route length of a length text and its reward text.
    static int DurationOf(const std::string& text);
    static std::string RewardTextOf(int duration);
    // The type text and manager data a room is created with, from the stored options.
    static std::string RoomTypeText();
    static std::string RoomManagerDataText();
    // The seconds before the next room id request after `failures` failed ones in a row.
    static float RetrySeconds(int failures);

    static void Reflect(TypeBuilder<GameCreator>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { StartStep(); }
    void OnUpdateReferences() override;
    void OnOrientationChanged() override;

private:
    void CreationStep();
    void InRunCreationStep();
    void RoomStartStep();
    void AskAvatar(const std::string& address);
    void ShowStoredOptions();
    void RequestRoomId();
    Coroutine RetryRoomId(float seconds);
    void ShowSwitch(const Ref<SwitchToggleButton>& toggle, bool state, bool immediately);

    int idFailures = 0;
    std::uint64_t idRequest = 0;  // the answer of an older request (window closed since) is dropped
    CoroutineHandle idRetry;
};

}  // namespace Orvex
