// The new-game window's room creation in "Start" and the run start.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/ModeButton.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/Utils.h"
#include "game/GameCreationMapSlot.h"
#include "game/GameCreator.h"
#include "game/RunOptionNames.h"
#include "game/TransitionController.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex {

namespace {

// Strips blanks at both ends and keeps those inside. For "  ab " the first kept position is 2 and
// the last is 3, so two characters are copied.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks ends here; substr would throw if given npos as its start.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Looked up afresh on each call and empty when there is no MultiPlayer instance, so callers must
// test the result.
Ref<MP::ServicesClient> Services() {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    return multiPlayer ? multiPlayer->GetComponent<MP::ServicesClient>() : Ref<MP::ServicesClient>();
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (button) button->SetInteractable(on);
}

// A control's own group greyed and blocking nothing while locked, clear again when unlocked.
void GreyGroup(const Ref<Component>& control, bool locked) {
    if (!control) return;
    // A control without a group of its own gets one here, so the greying is set on that control's
    // object and not on a shared parent.
    const Ref<CanvasGroup> group = GameCreator::ControllerGetCanvas(control->gameObject());
    group->alpha = locked ? GameCreator::LockedControlAlpha : 1.0f;
    group->blocksRaycasts = !locked;
}

// A stored number that has no name still yields usable text for the room.
std::string NameOr(std::span<const std::string_view> names, int value, std::string_view fallback) {
    return RunOptionNames::NameOf(names, value).value_or(std::string(fallback));
}

}  // namespace

// One failure waits FirstRetrySeconds, two wait twice that, three wait four times that, up to
// LongestRetrySeconds. The loop stops once the limit is reached, so a long row of failures cannot
// make the value grow without end.
float GameCreator::RetrySeconds(int failures) {
    float seconds = FirstRetrySeconds;
    for (int i = 1; i < failures && seconds < LongestRetrySeconds; ++i) seconds *= 2.0f;
    return std::min(seconds, LongestRetrySeconds);
}

// The create button stays off until an id arrives. A failed answer plans another try through
// RetryRoomId, which calls back here, while a missing client ends the attempt without one.
void GameCreator::RequestRoomId() {
    SetInteractable(_createButton, false);
    const Ref<MP::ServicesClient> services = Services();
    if (!services) {
        Log::Error("GameCreator", "{0}: no game-services client; no room id", name());
        return;
    }
    // Each request takes a new number and its callback keeps a copy. If request 2 starts before
    // request 1 is answered, the answer to 1 no longer matches and is dropped.
    const std::uint64_t request = ++idRequest;
    const Ref<GameCreator> self(this);
    services->SessionIdRequest([self, request](bool ok, const std::string& sessionId,
                                               const std::string& errorCode, const std::string&) {
        // Dropped when the window has closed or asked again since.
        if (!self || request != self->idRequest || !self->isActiveAndEnabled()) return;
        if (ok) {
            // The next failure then starts again from the shortest wait.
            self->idFailures = 0;
            SetInteractable(self->_createButton, true);
            // The id is only shown here; CreateRoom reads it from the field and stores it.
            self->SetRoomID_Ui(sessionId);
            return;
        }
        Log::Error("GameCreator", "Error: {0}", errorCode);
        Utils::ShowSnackbar(self, FindObjectOfType<Canvas>(), errorCode);
        // Raised before the wait is worked out, so the first failure asks for RetrySeconds(1).
        ++self->idFailures;
        self->idRetry = self->StartCoroutine(self->RetryRoomId(RetrySeconds(self->idFailures)));
    });
}

Coroutine GameCreator::RetryRoomId(float seconds) {
    // The routine ends with the window, so a closed window asks no more.
    co_await WaitForSeconds(seconds);
    // Tested after the wait, because the player may have left the multiplayer section meanwhile;
    // the chain of retries then stops.
    if (_multiplayerSection && _multiplayerSection->activeSelf()) RequestRoomId();
}

// Built from the stored options, not from the controls, so a choice must have gone through its
// storing setter to reach the room. The ordered JSON type keeps the keys in the order written
// here. Duration goes out as a number, the other three as names.
std::string GameCreator::RoomTypeText() {
    nlohmann::ordered_json type;
    type["Duration"] = PlayerPrefs::GetInt(DurationKey, 2);
    type["Theme"] = NameOr(RunOptionNames::Theme(), PlayerPrefs::GetInt(ThemeKey, 0), "None");
    type["Time"] = NameOr(RunOptionNames::Time(), PlayerPrefs::GetInt(TimeKey, 0), "Realistic");
    type["Weather"] = NameOr(RunOptionNames::Weather(), PlayerPrefs::GetInt(WeatherKey, 0), "Realistic");
    return type.dump();
}

// The switches go out as the 1 or 0 their setters stored, and an option that was never stored
// counts as its default: on for the switches, 25 for the traffic amount.
std::string GameCreator::RoomManagerDataText() {
    nlohmann::ordered_json data;
    data["Player Skins"] = PlayerPrefs::GetInt(PlayerSkinsKey, 1);
    data["Traffic Skins"] = PlayerPrefs::GetInt(TrafficSkinsKey, 1);
    data["Traffic Vehicles Amount"] = PlayerPrefs::GetInt(TrafficAmountKey, 25);
    data["Traffic Player Collision"] = PlayerPrefs::GetInt(TrafficCollisionKey, 1);
    data["Viviruv"] = 123;
    return data.dump();
}

// Locks the window first, so nothing can be changed or sent twice while the service works. A
// failed answer unlocks it again; after a success it stays locked while the run starts.
void GameCreator::CreateRoom() {
    SetInteractable(_homeButton, false);
    SetInteractable(_createButton, false);
    SetControllerEnableDisable(true);
    const std::string roomId = _roomIDInputField ? _roomIDInputField->text() : std::string();
    // Trimmed as the lobby's join and the room's settings trim it, so the room can be joined.
    const std::string password = Trimmed(_roomPasswordInputField ? _roomPasswordInputField->text() : "");
    SetRoomID(roomId);
    SetPassword(password);
    const Ref<GameCreator> self(this);
    // Handles the service's answer and also the local failure below, so the unlocking is written
    // once. A success that carries no session is treated as a failure.
    const auto answer = [self](bool ok, const std::optional<MP::SessionItem>& session,
                               const std::string& errorCode, const std::string&) {
        if (!self) return;
        if (ok && session) {
            self->StartGame(session->sessionId);
            return;
        }
        if (errorCode == "SESSION-ID-RESERVED-MISSING") self->OnEnable();  // asks for a new room id
        Log::Error("GameCreator", "Error: {0}", errorCode);
        SetInteractable(self->_homeButton, true);
        SetInteractable(self->_createButton, true);
        self->SetControllerEnableDisable(false);
        Utils::ShowSnackbar(self, FindObjectOfType<Canvas>(), errorCode);
    };
    const Ref<MP::ServicesClient> services = Services();
    if (!services) {
        // Takes the same path as a refused request, so the window is unlocked and the player sees
        // the error.
        answer(false, std::nullopt, "SESSION-CREATE-GENERIC-ERROR", "");
        return;
    }
    // The room type is passed as text, but the manager data as a JSON value, which is why its text
    // is parsed again here.
    services->SessionCreateOrdered(answer, "", RoomTypeText(), roomId, password, false,
                                   EncryptedPrefs::GetInt(PlayerCountKey, 4),
                                   nlohmann::ordered_json::parse(RoomManagerDataText()));
}

// Replaces the id that CreateRoom stored with the one the service returned. This comes before the
// load, so the session is already stored when the "World" scene starts. Without a transition
// controller the scene is loaded directly.
void GameCreator::StartGame(const std::string& session) {
    SetRoomID(session);
    const auto load = [] { SceneManager::LoadScene("World"); };
    if (const Ref<TransitionController> cover = TransitionController::Instance())
        cover->Fade(true, 0.0f, load);
    else
        load();
}

// Reuses a group that is already there, so repeated locking adds no second one. The result is
// empty only when no object is given.
Ref<CanvasGroup> GameCreator::ControllerGetCanvas(Ref<GameObject> object) {
    if (!object) return {};
    if (const Ref<CanvasGroup> group = object->GetComponent<CanvasGroup>()) return group;
    return object->AddComponent<CanvasGroup>();
}

// True locks and false unlocks. Unlocking turns every control found here on, whatever its state
// was before the lock.
void GameCreator::SetControllerEnableDisable(bool locked) {
    // These two only stop reacting; the toggles below are greyed as well.
    for (const Ref<SwitchToggleButton>& toggle : {_voiceToggle, _chatToggle})
        if (toggle) toggle->interactable = !locked;
    for (const Ref<SwitchToggleButton>& toggle :
         {_playerSkinsToggle, _trafficPlayerCollisionToggle, _trafficSkinsToggle}) {
        if (!toggle) continue;
        toggle->interactable = !locked;
        GreyGroup(toggle, locked);
    }
    if (_trafficDensitySlider) {
        _trafficDensitySlider->SetInteractable(!locked);
        GreyGroup(_trafficDensitySlider, locked);
    }
    for (const Ref<GameCreationMapSlot>& slot : _mapSlots) {
        if (!slot) continue;
        const Ref<Button> button = slot->GetComponent<Button>();
        // A map slot without a button is neither locked nor greyed.
        if (!button) continue;
        button->SetInteractable(!locked);
        GreyGroup(button, locked);
    }
    for (const Ref<ModeButton>& mode :
         {_gameDurationModeButton, _weatherTimeModeButton, _weatherTypeModeButton}) {
        if (!mode) continue;
        // A mode control whose button is missing is still greyed.
        if (mode->button) mode->button->SetInteractable(!locked);
        GreyGroup(mode, locked);
    }
    // These four run the other way: the group component is enabled while locked and disabled when
    // unlocked. Their alpha and raycast settings are not touched here.
    for (const Ref<CanvasGroup>& group :
         {_passwordCanvasGroup, _playersCanvasGroup, _mapTypeCanvasGroup, _gameTimeCanvasGroup})
        if (group) group->SetEnabled(locked);
}

// The stored session id is the only mark of a multiplayer run, so whatever starts a run alone must
// leave it empty.
bool GameCreator::IsMultiplayerSession() {
    return !EncryptedPrefs::GetString(SessionKey).empty();
}

}  // namespace Orvex
