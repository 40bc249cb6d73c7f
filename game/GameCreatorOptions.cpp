// The new-game window's option setters: each storing setter and its showing twin.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/ModeButton.h"
#include "foundation/SwitchToggleButton.h"
#include "game/GameCreationMapSlot.h"
#include "game/GameCreator.h"
#include "game/RunOptionNames.h"

namespace Orvex {

namespace {

// One accepted spelling of a duration, with the number that is stored for it and the position of
// its entry on the mode button. The two numbers differ: "2" is duration 2 at position 0, so one
// must not be passed where the other is wanted.
struct DurationRow {
    std::string_view text;
    int duration;
    int optionIndex;
};
// "Endless" and "0" share duration 0 and position 4, so a stored 0 written as text finds the same
// row as the option's name. The first row doubles as the fallback, so a new row must not go in
// front of it.
constexpr DurationRow Durations[] = {
    {"2", 2, 0}, {"3", 3, 1}, {"4", 4, 2}, {"5", 5, 3}, {"Endless", 0, 4}, {"0", 0, 4},
};

// The match is exact and case-sensitive: "endless" finds no row and gets the first one. The
// reference points into a table of static lifetime, so callers may keep it.
const DurationRow& DurationRowOf(const std::string& text) {
    for (const DurationRow& row : Durations)
        if (row.text == text) return row;
    return Durations[0];  // anything else: the shortest route
}

void Select(const Ref<ModeButton>& button, int index) {
    if (button) button->SelectOption(index, false);
}

// The member value of a time or weather name, or nothing after one logged error.
std::optional<int> MemberValue(std::span<const std::string_view> names, const std::string& name,
                               const char* option) {
    const std::optional<int> value = RunOptionNames::ValueOf(names, name);
    if (!value) Log::Error("GameCreator", "{0}: \"{1}\" is no option; nothing stored", option, name);
    return value;
}

}  // namespace

// Set without notification, so that showing a state is not taken for a change made by the player.
void GameCreator::ShowSwitch(const Ref<SwitchToggleButton>& toggle, bool state, bool immediately) {
    if (toggle) toggle->SetSwitchStateWithoutNotify(state, immediately);
}

void GameCreator::SelectMap(int theme) {
    PlayerPrefs::SetInt(ThemeKey, theme);
    SelectMap_Ui(theme);
}

// A theme is a position in _mapSlots, and empty slots still count as positions. With three slots,
// theme 1 lights the second and darkens the others, while theme 3 darkens all of them.
void GameCreator::SelectMap_Ui(int theme) {
    for (std::size_t i = 0; i < _mapSlots.size(); ++i)
        if (_mapSlots[i] && _mapSlots[i]->indicator)
            _mapSlots[i]->indicator->SetActive(static_cast<int>(i) == theme);
}

// Stores only and leaves the toggle as it is, unlike SelectMap, which also shows its choice. The
// flag is kept as 1 or 0 because it goes through the integer setter.
void GameCreator::SetVoice(bool state) {
    PlayerPrefs::SetInt(VoiceKey, state ? 1 : 0);
}
void GameCreator::SetVoice_Ui(bool state) {
    ShowSwitch(_voiceToggle, state, false);
}
void GameCreator::SetChat(bool state) {
    PlayerPrefs::SetInt(ChatKey, state ? 1 : 0);
}
void GameCreator::SetChat_Ui(bool state) {
    ShowSwitch(_chatToggle, state, false);
}
void GameCreator::SetVehicleSkin(bool state) {
    PlayerPrefs::SetInt(PlayerSkinsKey, state ? 1 : 0);
}
void GameCreator::SetVehicleSkin_Ui(bool state) {
    ShowSwitch(_playerSkinsToggle, state, false);
}

void GameCreator::SetTrafficDensity(float density) {
    // Cut towards zero, as a float-to-integer conversion does; a value that is no number stores 0.
    const int amount = std::isfinite(density) ? static_cast<int>(std::trunc(density)) : 0;
    PlayerPrefs::SetInt(TrafficAmountKey, amount);
    // Passes on the whole amount, so that 24.9 stores 24 and also moves the slider and its text to
    // 24.
    SetTrafficDensity_Ui(static_cast<float>(amount));
}

void GameCreator::SetTrafficDensity_Ui(float density) {
    // Cut here as well because this twin can be called on its own with a fraction; after
    // SetTrafficDensity it changes nothing.
    const int amount = std::isfinite(density) ? static_cast<int>(std::trunc(density)) : 0;
    if (_trafficDensityText) _trafficDensityText->SetText(Invariant::ToString(amount));
    if (_trafficDensitySlider) _trafficDensitySlider->SetValueWithoutNotify(static_cast<float>(amount));
}

void GameCreator::SetTrafficSkin(bool state) {
    PlayerPrefs::SetInt(TrafficSkinsKey, state ? 1 : 0);
}
// Passes true for immediately, as the collision twin does; voice, chat and player skins pass
// false.
void GameCreator::SetTrafficSkin_Ui(bool state) {
    ShowSwitch(_trafficSkinsToggle, state, true);
}
void GameCreator::SetTrafficCollision(bool state) {
    PlayerPrefs::SetInt(TrafficCollisionKey, state ? 1 : 0);
}
void GameCreator::SetTrafficCollision_Ui(bool state) {
    ShowSwitch(_trafficPlayerCollisionToggle, state, true);
}

// An unknown name leaves the earlier choice in place. The number stored here is turned back into a
// name by RoomTypeText when a room is created.
void GameCreator::SetWeatherTime(const std::string& name) {
    if (const auto value = MemberValue(RunOptionNames::Time(), name, "time"))
        PlayerPrefs::SetInt(TimeKey, *value);
}
// The member value is used directly as the button's position, so the button's options must stand
// in the order of these values.
void GameCreator::SetWeatherTime_Ui(const std::string& name) {
    if (const auto value = MemberValue(RunOptionNames::Time(), name, "time"))
        Select(_weatherTimeModeButton, *value);
}
void GameCreator::SetWeatherType(const std::string& name) {
    if (const auto value = MemberValue(RunOptionNames::Weather(), name, "weather"))
        PlayerPrefs::SetInt(WeatherKey, *value);
}
void GameCreator::SetWeatherType_Ui(const std::string& name) {
    if (const auto value = MemberValue(RunOptionNames::Weather(), name, "weather"))
        Select(_weatherTypeModeButton, *value);
}

// "4" gives 4, "Endless" gives 0, and text that matches no row gives 2.
int GameCreator::DurationOf(const std::string& text) {
    return DurationRowOf(text).duration;
}

// Duration 0 is the endless run and earns nothing. Otherwise the factor is one below the duration:
// 2 gives "1x Reward" and 5 gives "4x Reward".
std::string GameCreator::RewardTextOf(int duration) {
    if (duration == 0) return "<color=#FF6E6E>No Reward</color>";
    return Invariant::ToString(duration - 1) + "x Reward";
}

// Stores the duration, not the button position: "3" stores 3 and shows "2x Reward". The mode
// button is left to the showing twin.
void GameCreator::SetGameDuration(const std::string& text) {
    const int duration = DurationOf(text);
    PlayerPrefs::SetInt(DurationKey, duration);
    if (_rewardText) _rewardText->SetText(RewardTextOf(duration));
}

void GameCreator::SetGameDuration_Ui(const std::string& text) {
    const DurationRow& row = DurationRowOf(text);
    if (_rewardText) _rewardText->SetText(RewardTextOf(row.duration));
    Select(_gameDurationModeButton, row.optionIndex);
}

// IsMultiplayerSession reads this same key, so storing an id also marks the run as multiplayer,
// and storing an empty one takes the mark away.
void GameCreator::SetRoomID(const std::string& id) {
    EncryptedPrefs::SetString(SessionKey, id);
}
void GameCreator::SetRoomID_Ui(const std::string& id) {
    if (_roomIDInputField) _roomIDInputField->SetTextWithoutNotify(id);
}
void GameCreator::SetPassword(const std::string& pass) {
    EncryptedPrefs::SetString(PasswordKey, pass);
}
void GameCreator::SetPassword_Ui(const std::string& pass) {
    if (_roomPasswordInputField) _roomPasswordInputField->SetTextWithoutNotify(pass);
}

// The inner max keeps the upper bound from falling below 2, since std::clamp is undefined when its
// bounds are reversed. With a maximum of 8, 0 becomes 2 and 12 becomes 8.
void GameCreator::SetPlayerCount(int count) {
    EncryptedPrefs::SetInt(PlayerCountKey, std::clamp(count, 2, std::max(2, maxPlayerCount)));
}
// Uses the same clamp as the storing setter, so the field shows the number that would be stored.
void GameCreator::SetPlayerCount_Ui(int count) {
    if (_playerCountInputField)
        _playerCountInputField->SetTextWithoutNotify(
            Invariant::ToString(std::clamp(count, 2, std::max(2, maxPlayerCount))));
}
// Text that is no number is read as 1, which the clamp then raises to 2.
void GameCreator::SetPlayerCount(const std::string& text) {
    SetPlayerCount(Invariant::ParseInt(text).value_or(1));
}
void GameCreator::SetPlayerCount_Ui(const std::string& text) {
    SetPlayerCount_Ui(Invariant::ParseInt(text).value_or(1));
}

// Counts from the number shown in the field, not from the stored one. An empty field counts as 0,
// so adding 1 gives 1, which is stored and shown as 2.
void GameCreator::AddToPlayerCount(int addition) {
    const int shown =
        _playerCountInputField ? Invariant::ParseInt(_playerCountInputField->text()).value_or(0) : 0;
    // Widened: a shown number near the limit of int plus the addition must not overflow.
    const long long sum = static_cast<long long>(shown) + addition;
    // This wide clamp only makes the cast to int fit; the real player limits are applied by
    // SetPlayerCount.
    SetPlayerCount(static_cast<int>(std::clamp<long long>(sum, -1000000, 1000000)));
    // Reads the stored count back, so the field shows the result after clamping and not the raw
    // sum.
    SetPlayerCount_Ui(EncryptedPrefs::GetInt(PlayerCountKey, 4));
}

}  // namespace Orvex
