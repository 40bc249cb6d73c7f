// The new-game window inside a run: the room's settings, the players block, applying the options
// to the running world, and the way back to the menu.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/Prefs.h"
#include "foundation/UIManager.h"
#include "game/BaseManager.h"
#include "game/GameCreator.h"
#include "game/GameManager.h"
#include "game/JobStatsRole.h"
#include "game/MultiplayerPlayerData.h"
#include "game/RoadChainRole.h"
#include "game/RoomRole.h"
#include "game/RunOptionNames.h"
#include "game/ServicesManager.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/services/SharedData.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "GameCreator";
// Height given to the portrait scroll when the multiplayer section is showing; the next constant
// is for a run without it.
constexpr float PortraitRoomHeight = 1800.0f;
constexpr float PortraitAloneHeight = 1000.0f;

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Looked up on each call instead of being kept, so the result can be null and is tested by the
// helpers below.
Ref<RoomRole> Room() {
    return FindInstance<RoomRole>();
}
bool InRoomGame() {
    const Ref<RoomRole> room = Room();
    return room && room->IsMultiplayerGame();
}
// False when there is no room object, the same answer as for a player who does not lead.
bool LeadsRoom() {
    const Ref<RoomRole> room = Room();
    return room && room->gameManagerOrSessionOwner();
}

// Null without a connection object, so callers test the result before they write or read shared
// values.
std::shared_ptr<MP::SharedData> Shared(const Ref<MP::MultiPlayer>& multiPlayer) {
    return multiPlayer ? MP::SharedData::Of(*multiPlayer) : nullptr;
}

// A yes/no manager value: bools as they are, numbers as non-zero; `absent` when missing.
bool ManagerFlag(const Ref<MP::MultiPlayer>& multiPlayer, const std::string& key, bool absent) {
    if (!multiPlayer) return absent;
    const auto found = multiPlayer->managerData.find(key);
    if (found == multiPlayer->managerData.end()) return absent;
    if (const bool* flag = std::get_if<bool>(&found->second)) return *flag;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&found->second)) return *number != 0;
    return absent;
}

// Reads a whole number from the room's manager data. A float loses its fraction, so 25.9 gives 25;
// a missing key or a value of another type gives `absent`.
int ManagerNumber(const Ref<MP::MultiPlayer>& multiPlayer, const std::string& key, int absent) {
    if (!multiPlayer) return absent;
    const auto found = multiPlayer->managerData.find(key);
    if (found == multiPlayer->managerData.end()) return absent;
    if (const std::int32_t* number = std::get_if<std::int32_t>(&found->second)) return *number;
    if (const float* number = std::get_if<float>(&found->second)) return static_cast<int>(*number);
    return absent;
}

// Changes the height alone and carries the current width over.
void SetHeight(const Ref<RectTransform>& rect, float height) {
    if (rect) rect->SetSizeDelta(Vector2(rect->sizeDelta().x, height));
}

// Sets the look and the input together, so a greyed group also stops taking clicks. With
// blocksRaycasts off, a click passes through to whatever lies behind.
void SetGroup(const Ref<CanvasGroup>& group, float alpha, bool on) {
    if (!group) return;
    group->alpha = alpha;
    group->interactable = on;
    group->blocksRaycasts = on;
}

}  // namespace

// Shows or hides the multiplayer parts of the window and fits the portrait scroll to what remains.
void GameCreator::InRunCreationStep() {
    const bool room = IsMultiplayerSession();
    // Switched before the height is chosen, since that choice reads whether the section is active
    // in the hierarchy.
    if (_multiplayerSection) _multiplayerSection->SetActive(room);
    if (_playersSection) _playersSection->SetActive(room);
    if (Prefs::Orientation() != 1 || !portraitScrollRect) return;
    const float height = _multiplayerSection && _multiplayerSection->activeInHierarchy()
                             ? PortraitRoomHeight
                             : PortraitAloneHeight;
    // Content and viewport get the same height, so they stay in step when the section appears or
    // disappears.
    SetHeight(portraitScrollRect->content, height);
    SetHeight(portraitScrollRect->viewport, height);
}

// Brings the banner back on closing inside a run, but only if nothing else wants it hidden: the
// player is not in the base, the settings window is not active and no scene change is under way. A
// missing base or settings window does not hold it back; a missing GameManager does.
void GameCreator::OnDisable() {
    UIResponsiveWindow::OnDisable();
    if (!_inGame) return;
    const Ref<BaseManager> base = BaseManager::Instance();
    const Ref<UIManager> windows = UIManager::Instance();
    const Ref<UIWindow> settings = windows ? windows->GetWindow("Settings") : Ref<UIWindow>();
    const Ref<GameManager> manager = GameManager::Instance();
    if ((!base || !base->playerInBase) && (!windows || !settings || !settings->IsWindowActive()) && manager &&
        !manager->isSceneChanging)
        ServicesManager::DisplayBanner();
}

// Outside a run only the lock marks are applied again. Inside one the window is rebuilt in its
// usual order: creation, enabling, start step, then the lock.
void GameCreator::OnOrientationChanged() {
    if (!_inGame) {
        SetRoomConfigLock(_roomConfigLocked);
        return;
    }
    // Has to be set before the direct OnEnable call, which otherwise skips CreationStep and leaves
    // the sections and the scroll height as they were.
    _startRefreshRequired = true;
    OnEnable();
    StartStep();
    // Inactive children are searched too, because the players block may be hidden at this moment.
    if (_playersSection) _playersScrollRect = _playersSection->GetComponentInChildren<ScrollRect>(true);
    SetRoomConfigLock(_roomConfigLocked);
}

// Copies the room's settings into this device's stores and controls, in stages. Each missing or
// malformed part ends the method there, so the earlier stages stay applied and the later controls
// keep their previous values.
void GameCreator::RoomStartStep() {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    if (!multiPlayer) return;
    const MP::SessionInfo& session = multiPlayer->sessionInfo;
    // Parsed with exceptions turned off: a missing type is read as an empty text, which yields a
    // discarded value instead of a throw. The object test then rejects valid JSON of another
    // shape, such as a bare number.
    const nlohmann::json type = nlohmann::json::parse(session.type.value_or(""), nullptr, false);
    if (type.is_discarded() || !type.is_object()) return;  // what was filled stays
    const std::string sessionId = session.sessionId.value_or("");
    // Both forms are called here and below because the storing setter and its _Ui twin each do
    // half of the work.
    SetRoomID(sessionId);
    SetRoomID_Ui(sessionId);
    const bool leads = LeadsRoom();
    if (_passwordCanvasGroup) _passwordCanvasGroup->SetEnabled(!leads);
    // Picks one of three texts: a mask if the session has a password, nothing for a leader whose
    // room has none, otherwise the stored password. Only the showing setter is called, so the five
    // asterisks never replace the stored password.
    SetPassword_Ui(session.password ? "*****" : leads ? "" : EncryptedPrefs::GetString(PasswordKey));
    SetPlayerCount(session.maxPlayer);
    SetPlayerCount_Ui(session.maxPlayer);
    // The fallbacks match those of ShowStoredOptions: voice and chat off, player skins on.
    const bool voice = ManagerFlag(multiPlayer, VoiceKey, false);
    const bool chat = ManagerFlag(multiPlayer, ChatKey, false);
    const bool skins = ManagerFlag(multiPlayer, PlayerSkinsKey, true);
    SetVoice(voice), SetVoice_Ui(voice);
    SetChat(chat), SetChat_Ui(chat);
    SetVehicleSkin(skins), SetVehicleSkin_Ui(skins);
    const auto theme = type.find("Theme");
    if (theme == type.end() || !theme->is_string()) return;
    const auto themeValue = RunOptionNames::ValueOf(RunOptionNames::Theme(), theme->get<std::string>());
    // A theme name that is not known stops here, before traffic, time, weather and length are
    // touched.
    if (!themeValue) return;
    SelectMap(*themeValue);
    SelectMap_Ui(*themeValue);
    // The slider setters take a float while the room keeps a whole number, hence the conversion.
    const float amount = static_cast<float>(ManagerNumber(multiPlayer, TrafficAmountKey, 25));
    SetTrafficDensity(amount);
    SetTrafficDensity_Ui(amount);
    const bool trafficSkins = ManagerFlag(multiPlayer, TrafficSkinsKey, true);
    const bool trafficCollision = ManagerFlag(multiPlayer, TrafficCollisionKey, true);
    SetTrafficSkin(trafficSkins), SetTrafficSkin_Ui(trafficSkins);
    SetTrafficCollision(trafficCollision), SetTrafficCollision_Ui(trafficCollision);
    const auto time = type.find("Time");
    const auto weather = type.find("Weather");
    const auto duration = type.find("Duration");
    // The three values are checked together before the first is stored, so a room text with a bad
    // weather entry does not leave a new time beside an old weather.
    if (time == type.end() || !time->is_string() || weather == type.end() || !weather->is_string() ||
        duration == type.end() || !duration->is_number_integer())
        return;
    SetWeatherTime(time->get<std::string>());
    SetWeatherTime_Ui(time->get<std::string>());
    SetWeatherType(weather->get<std::string>());
    SetWeatherType_Ui(weather->get<std::string>());
    // The length setters take text, so the number is turned back into one: 3 becomes "3", and 0
    // becomes "0", which they read as an endless route.
    const std::string length = std::to_string(duration->get<long long>());
    SetGameDuration(length);
    SetGameDuration_Ui(length);
    if (leads && _passwordCanvasGroup) _passwordCanvasGroup->SetEnabled(false);
}

// Reads the options back from the stores, where the setters have already put them, and not from
// the controls. The local world is updated first; only a room's leader also sends them on, so
// other players' devices do not overwrite the room.
void GameCreator::ApplyChanges() {
    if (!_inGame) return;
    if (const Ref<RoadChainRole> road = FindInstance<RoadChainRole>()) {
        road->SetWeather(static_cast<Enums::Weather>(PlayerPrefs::GetInt(WeatherKey, 0)));
        road->SetTime(static_cast<Enums::Time>(PlayerPrefs::GetInt(TimeKey, 0)));
        // Called after weather and time have both been set, so the sky is updated with the new
        // pair and not with a mix of old and new.
        road->UpdateSky(false);
        road->ChangeNextChunkAfterBase(static_cast<Enums::ChunkTheme>(PlayerPrefs::GetInt(ThemeKey, 0)));
        road->SetDuration(PlayerPrefs::GetInt(DurationKey, 2));
    }
    // The search includes inactive objects, so the loop filters them out itself. The role has no
    // object of its own to ask, which is why it is cast to Component first.
    for (const Ref<JobStatsRole>& jobs :
         FindObjectsByType<JobStatsRole>(FindObjectsInactive::Include, FindObjectsSortMode::None))
        if (const Ref<Component> window = RefCast<Component>(jobs);
            window && window->gameObject()->activeInHierarchy())
            jobs->UpdateJobStats();
    if (InRoomGame() && LeadsRoom())
        if (const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance()) {
            // The switches go out as whole numbers, 0 or 1. ManagerFlag accepts numbers as well as
            // bools, so RoomStartStep can read either form under the same keys.
            if (const auto shared = Shared(multiPlayer)) {
                shared->ManagerDataSet(PlayerSkinsKey, std::int32_t(PlayerPrefs::GetInt(PlayerSkinsKey, 1)));
                shared->ManagerDataSet(TrafficSkinsKey,
                                       std::int32_t(PlayerPrefs::GetInt(TrafficSkinsKey, 1)));
                shared->ManagerDataSet(TrafficCollisionKey,
                                       std::int32_t(PlayerPrefs::GetInt(TrafficCollisionKey, 1)));
                shared->ManagerDataSet(TrafficAmountKey,
                                       std::int32_t(PlayerPrefs::GetInt(TrafficAmountKey, 25)));
            }
            // The password goes to the server as the room's settings carry it: it may need it to
            // update the room.
            nlohmann::ordered_json settings;
            settings["Password"] = Trimmed(EncryptedPrefs::GetString(PasswordKey));
            // Taken from the encrypted store like the password, while the options below come from
            // the plain one.
            settings["MaxPlayer"] = EncryptedPrefs::GetInt(PlayerCountKey, 4);
            settings["Duration"] = PlayerPrefs::GetInt(DurationKey, 2);
            // Theme, time and weather are sent as names, the form RoomStartStep expects when it
            // reads a room's type. A stored number without a name falls back to the member for
            // value 0.
            settings["Theme"] =
                RunOptionNames::NameOf(RunOptionNames::Theme(), PlayerPrefs::GetInt(ThemeKey, 0))
                    .value_or("None");
            settings["Time"] = RunOptionNames::NameOf(RunOptionNames::Time(), PlayerPrefs::GetInt(TimeKey, 0))
                                   .value_or("Realistic");
            settings["Weather"] =
                RunOptionNames::NameOf(RunOptionNames::Weather(), PlayerPrefs::GetInt(WeatherKey, 0))
                    .value_or("Realistic");
            multiPlayer->session().SendCommandServer("GameSettings", 0, MP::NetValue(settings.dump()));
        }
    // Reached in every run, alone or in a room, whether or not a road or a session was found.
    ServicesManager::DisplayInterstitial(10, -1);
}

// Works on the main group as a whole, so single controls keep their own state and get it back when
// the group is enabled again.
void GameCreator::UpdateUI() {
    if (!ReferencesUpdated) UpdateReferences();
    if (LeadsRoom())
        SetGroup(_mainCanvasGroup, 1.0f, true);
    else
        SetGroup(_mainCanvasGroup, LockedControlAlpha, false);
}

// Starts the download of one avatar. Without a connection or a data store the address stays listed
// without a picture, so later refreshes do not ask for it either.
void GameCreator::AskAvatar(const std::string& address) {
    playerAvatarList.emplace(address, Ref<Texture2D>());  // known from now on, even if it fails
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    const Ref<MP::DataStoreClient> store =
        multiPlayer ? multiPlayer->GetComponent<MP::DataStoreClient>() : Ref<MP::DataStoreClient>();
    if (!store) return;
    const Ref<GameCreator> self(this);
    store->DownloadTexture(address, [self, address](bool ok, Ref<Texture2D> texture) {
        // Everything is tested again here because the answer can come later, when the window may
        // be gone or the download may have failed.
        if (!self || !ok || !texture) return;
        // Stored before the list is rebuilt: the new rows find the picture, and as the address is
        // known the rebuild does not start another download.
        self->playerAvatarList[address] = texture;
        self->RefreshPlayerList();
    });
}

// Throws away the old rows and builds one per listed player, in three steps: copy the list under
// its lock, build the rows, then request the pictures that are not known yet. A picture that
// arrives later runs this method again.
void GameCreator::RefreshPlayerList() {
    if (!ReferencesUpdated) UpdateReferences();
    if (!_playersScrollRect && _playersSection)
        _playersScrollRect = _playersSection->GetComponentInChildren<ScrollRect>(true);
    const Ref<Transform> content = _playersScrollRect && _playersScrollRect->content
                                       ? RefCast<Transform>(_playersScrollRect->content)
                                       : Ref<Transform>();
    // Goes from the last child to the first, so removing one cannot shift the index of those still
    // to come.
    if (content)
        for (int i = content->childCount() - 1; i >= 0; --i)
            Object::Destroy(content->GetChild(i)->gameObject());
    // Cleared before the early return below, so the list does not keep pointing at rows that were
    // just destroyed.
    players.clear();
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    if (!content || !_playerData || !multiPlayer) return;
    // Null when the services are of another kind; the list is then read without a lock and the
    // manager flag is used in place of the session owner.
    const auto session = std::dynamic_pointer_cast<MP::ServicesSession>(multiPlayer->services());
    const bool ownerInGame = session && session->SessionOwnerInGame();
    const auto shared = Shared(multiPlayer);
    // Copied under the list's lock: the rows are built after it is released.
    std::vector<std::shared_ptr<MP::PlayerInfo>> list;
    {
        // Starts out owning no mutex and takes over the session's lock if there is one. The
        // closing brace releases it. The copied shared pointers keep the players alive after that.
        std::unique_lock<std::mutex> guard;
        if (session) guard = session->Lock();
        for (const auto& [id, player] : multiPlayer->playerList)
            if (player) list.push_back(player);
    }
    std::vector<std::string> asked;
    for (const auto& player : list) {
        const Ref<GameObject> copy = Instantiate(_playerData, content);
        const Ref<MultiplayerPlayerData> row =
            copy ? copy->GetComponent<MultiplayerPlayerData>() : Ref<MultiplayerPlayerData>();
        // The template is the same for each player, so the first failure ends the build instead of
        // logging one error per player. The useless copy is removed first.
        if (!row) {
            if (copy) Object::Destroy(copy);
            Log::Error(Tag, "{0}: the player row template has no player row", name());
            return;
        }
        // A copy takes over the template's active state, so a hidden template would give hidden
        // rows.
        copy->SetActive(true);
        players.push_back(row);
        row->playerName = player->name;
        // Marks the session's owner while that owner is in the game, and otherwise the player
        // flagged as manager.
        row->playerManager = ownerInGame ? player->sessionOwner : player->manager;
        row->playerReady = shared && shared->PlayerDataGet<bool>(*player, "Ready");
        if (!player->avatar.empty()) {
            const auto known = playerAvatarList.find(player->avatar);
            if (known != playerAvatarList.end()) {
                // An address listed without a picture leaves the row with the icon of its
                // template.
                if (known->second) row->playerIcon = known->second;
            } else {
                asked.push_back(player->avatar);
                // Listed at once, so two players with the same avatar cause one request: the
                // second finds the address known and adds nothing to `asked`.
                playerAvatarList.emplace(player->avatar, Ref<Texture2D>());
            }
        }
        // Called last, after the fields above have been filled in.
        row->UpdateValues();
    }
    // Asked after the rows are built: a download that answers at once rebuilds the list.
    for (const std::string& address : asked) {
        // Only the address being asked for loses its entry, and AskAvatar puts it back at once.
        // The others stay listed, so if this request rebuilds the list immediately, the inner
        // refresh does not ask for them a second time.
        playerAvatarList.erase(address);
        AskAvatar(address);
    }
}

// Chooses between three ways out: a room game asks and then disconnects, a lone player in the base
// leaves at once, and a lone player on the road is asked first because progress would be lost.
void GameCreator::BackToMenuPressed() {
    const auto toMenu = [] {
        if (const Ref<GameManager> manager = GameManager::Instance()) manager->LoadMainMenu();
    };
    using Button = NewConsentWindow::ButtonData;
    const Ref<UIManager> windows = UIManager::Instance();
    if (InRoomGame()) {
        // The actions hold `toMenu` by copy, since they run on a button press, after this method
        // has returned.
        const auto yes = [toMenu](const NewConsentWindow::CloseAction& close, const Button&, Ref<Text>,
                                  Ref<Text>, const NewConsentWindow::Labels&, const std::vector<Button>&) {
            // The connection is switched off before the menu is loaded, so the session does not
            // carry on into the scene change.
            if (const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance())
                multiPlayer->SetEnabled(false);
            PlayerPrefs::SetInt("MultiPlayer Mode Open", 1);
            if (close) close();
            toMenu();
        };
        // Without a window manager the question cannot be asked, and the player then stays in the
        // game.
        if (windows)
            windows->CreateConsentWindow(
                "Back To Menu",
                "Are you sure you want to exit the game? Your multiplayer connection will be terminated.",
                NewConsentWindow::DisablingOptions::AnySelected, {}, {Button("Yes", yes), Button("No", {})});
        return;
    }
    // A missing base counts as being on the road, so the question is asked.
    if (const Ref<BaseManager> base = BaseManager::Instance(); base && base->playerInBase) {
        toMenu();
        return;
    }
    const auto yes = [toMenu](const NewConsentWindow::CloseAction&, const Button&, Ref<Text>, Ref<Text>,
                              const NewConsentWindow::Labels&, const std::vector<Button>&) { toMenu(); };
    if (windows)
        windows->CreateConsentWindow(
            "Back To Menu", "Are you sure you want to leave the game? Your progress will be lost.",
            NewConsentWindow::DisablingOptions::AnySelected, {}, {Button("Yes", yes), Button("No", {})});
}

// The scene, not `_inGame`: the window's opened event can run before its creation step.
static bool InWorld() {
    return SceneManager::GetActiveScene().name() == "World";
}

// Does nothing in a room, where the other players' game goes on.
void GameCreator::PauseGame() {
    if (!InWorld() || InRoomGame()) return;
    if (const Ref<GameManager> manager = GameManager::Instance()) manager->PauseAllSystems();
}

// Uses the same conditions as PauseGame, so the two stay a pair.
void GameCreator::ResumeGame() {
    if (!InWorld() || InRoomGame()) return;
    if (const Ref<GameManager> manager = GameManager::Instance()) manager->ResumeAllSystems();
}

void GameCreator::InGameOpenSettingsWindow() {
    ServicesManager::HideBanner(true);
    // Opened before this window is disabled: OnDisable then finds the settings window active and
    // leaves the banner hidden. In the reverse order the banner could appear on the road as the
    // windows change over.
    if (const Ref<UIManager> windows = UIManager::Instance()) windows->SetWindowEnabled("Settings", true);
    SetEnabled(false);
}

}  // namespace Orvex
