/*
 * Runs the room lobby: it asks the services client for sessions, turns the answer into rows and
 * takes the player from a chosen row into the "World" scene. Requests are answered through
 * callbacks, so each one holds a reference to the lobby and tests it before touching any state.
 * The rooms list is the working set that filling rebuilds, sorting reorders and selecting
 * searches. Joining goes from SelectRoom, which wires the enter button, to JoinRoom and then
 * EndJoin, which leaves the session id and password in encrypted preferences before the scene
 * loads.
 */
#include "game/MultiplayerRoomSelection.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/Utils.h"
#include "game/GameCreator.h"
#include "game/MultiplayerRoomData.h"
#include "game/RunOptionNames.h"
#include "game/TransitionController.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "MultiplayerRoomSelection";

// Inner spaces stay: "  my room " becomes "my room". Text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The client is a component on the MultiPlayer object and is looked up at each use. The result is
// empty if either is missing, so callers test it before use.
Ref<MP::ServicesClient> Services() {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    return multiPlayer ? multiPlayer->GetComponent<MP::ServicesClient>() : Ref<MP::ServicesClient>();
}

// A member read by name or number; nothing when the key is absent, not text or a number, or
// names no member.
std::optional<int> Member(const nlohmann::json& type, const char* key,
                          std::span<const std::string_view> names) {
    const auto found = type.find(key);
    if (found == type.end()) return std::nullopt;
    if (found->is_string()) return RunOptionNames::NameOrNumber(names, found->get<std::string>());
    // A number has to be an index into the names: with four names, 0 to 3 pass and 4 gives
    // nothing. A value written as 2.0 is a float to the parser and gives nothing too. The bounds
    // are tested on the wide type, before the cast to int could cut the value.
    if (found->is_number_integer()) {
        const auto value = found->get<long long>();
        if (value >= 0 && value < static_cast<long long>(names.size())) return static_cast<int>(value);
    }
    return std::nullopt;
}

// The invariant culture's order of texts: letters compared without case first, lower case before
// upper case between texts that differ only in case.
bool InvariantLess(const std::string& a, const std::string& b) {
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    const auto fold = [](unsigned char c) { return std::tolower(c); };
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    // If neither text is less, they match apart from case and have equal length, so the loop can
    // index b by the size of a. The first differing position decides: "room" comes before "Room",
    // and "aB" before "Ab".
    if (less || greater) return less;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    return false;
}

void Snackbar(const Ref<Behaviour>& from, const std::string& text) {
    Utils::ShowSnackbar(from, FindObjectOfType<Canvas>(), text);
}

}  // namespace

void MultiplayerRoomSelection::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    if (!table) return;
    _roomsScrollRect = table->Get<ScrollRect>("rooms_scroll_rect");
    _roomListItem = table->Get<GameObject>("room_list_item");
}

void MultiplayerRoomSelection::Start() {
    RefreshLobby();
}

void MultiplayerRoomSelection::OnEnable() {
    UIResponsiveWindow::OnEnable();
    // A change of orientation just sets this flag, and the list is asked for again when the window
    // is next enabled. Clearing it first makes one request per mark.
    if (!_refreshLobbyRequested) return;
    _refreshLobbyRequested = false;
    RefreshLobby();
}

void MultiplayerRoomSelection::RefreshLobby() {
    Log::Info(Tag, "Lobby Refreshed!");
    const Ref<MP::ServicesClient> services = Services();
    if (!services) return;
    // The answer can arrive after the lobby was destroyed. The captured reference then tests false
    // and the answer is dropped.
    const Ref<MultiplayerRoomSelection> self(this);
    services->SessionList(Trimmed(searchFilter),
                          [self](const std::vector<MP::SessionItem>& sessions, const MP::SessionStats&) {
                              if (self) self->FillRooms(sessions);
                          });
}

void MultiplayerRoomSelection::OnSearchChanged(const std::string& value) {
    searchFilter = value;
    // Each change restarts the wait, so changes at 0, 0.4 and 0.8 seconds lead to one request at
    // about 1.8 seconds.
    if (delayedRefreshLobby) StopCoroutine(delayedRefreshLobby);
    delayedRefreshLobby = StartCoroutine(DelayedRefresh());
}

Coroutine MultiplayerRoomSelection::DelayedRefresh() {
    co_await WaitForSeconds(SearchDelaySeconds);
    // The handle is dropped before the refresh, so that a later change doesn't try to stop a wait
    // that is already over.
    delayedRefreshLobby = {};
    RefreshLobby();
}

// All or nothing: values are copied into the result after every one has passed, so a text with a
// good "Time" but no "Duration" gives four defaults, not a mixture. On success problem is left
// untouched, so the caller passes in an empty string and tests it afterwards.
MultiplayerRoomSelection::RoomOptions MultiplayerRoomSelection::ReadRoomOptions(const std::string& type,
                                                                                std::string* problem) {
    RoomOptions options;
    const nlohmann::json parsed = nlohmann::json::parse(type, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (problem) *problem = "the type text is no JSON object";
        return options;
    }
    const auto time = Member(parsed, "Time", RunOptionNames::Time());
    const auto weather = Member(parsed, "Weather", RunOptionNames::Weather());
    const auto theme = Member(parsed, "Theme", RunOptionNames::Theme());
    const auto duration = parsed.find("Duration");
    // The limit is checked as long long, so the later cast to int can't overflow. Both 0 and
    // 1000000 are accepted.
    const bool durationOk = duration != parsed.end() && duration->is_number_integer() &&
                            duration->get<long long>() >= 0 && duration->get<long long>() <= 1000000;
    if (!time || !weather || !theme || !durationOk) {
        if (problem) *problem = "the type text lacks an option or names no member";
        return options;
    }
    options.time = static_cast<Enums::Time>(*time);
    options.weather = static_cast<Enums::Weather>(*weather);
    options.theme = static_cast<Enums::ChunkTheme>(*theme);
    options.duration = static_cast<int>(duration->get<long long>());
    return options;
}

void MultiplayerRoomSelection::FillRooms(const std::vector<MP::SessionItem>& sessions) {
    const Ref<Transform> content = _roomsScrollRect && _roomsScrollRect->content
                                       ? RefCast<Transform>(_roomsScrollRect->content)
                                       : Ref<Transform>();
    // Counting down keeps the remaining indexes valid even if a destroyed child leaves its parent
    // at once.
    if (content)
        for (int i = content->childCount() - 1; i >= 0; --i)
            Object::Destroy(content->GetChild(i)->gameObject());
    // Cleared before the check below, so that the error return doesn't leave destroyed rows in the
    // list.
    rooms.clear();
    if (!content || !_roomListItem) {
        Log::Error(Tag, "{0}: no room list or row template; no rows", name());
        return;
    }
    for (const MP::SessionItem& session : sessions) {
        // Sessions with a false status get no row and don't enter the list.
        if (!session.status) continue;
        const Ref<GameObject> copy = Instantiate(_roomListItem, content);
        const Ref<MultiplayerRoomData> row =
            copy ? copy->GetComponent<MultiplayerRoomData>() : Ref<MultiplayerRoomData>();
        if (!row) {
            if (copy) Object::Destroy(copy);
            Log::Error(Tag, "{0}: the row template has no room row", name());
            return;
        }
        copy->SetActive(true);
        rooms.push_back(row);
        // A full room, such as 4/4, stays visible but is dimmed and can't be pressed. At 3/4 the
        // row keeps the template's look.
        if (const Ref<CanvasGroup> group = copy->GetComponent<CanvasGroup>();
            group && session.currentPlayer == session.maxPlayer) {
            group->alpha = FullRoomAlpha;
            group->interactable = false;
        }
        row->roomID = session.sessionId;
        row->lockedRoom = session.password;
        row->roomPlayerCount = session.currentPlayer;
        row->maxRoomPlayerCount = session.maxPlayer;
        payload = nlohmann::json::parse(session.type, nullptr, false);
        std::string problem;
        // A bad type text costs the room its options but not its row: the defaults are used and
        // the loop goes on with the next session.
        const RoomOptions options = ReadRoomOptions(session.type, &problem);
        if (!problem.empty())
            Log::Error(Tag, "room {0}: {1}; listed with the default options", session.sessionId, problem);
        row->roomTime = options.time;
        row->roomWeather = options.weather;
        row->roomTheme = options.theme;
        row->roomDuration = options.duration;
        // Called after the values above are set, because the row shows what it holds at this
        // moment.
        row->UpdateValues();
        if (row->roomButton) {
            const Ref<MultiplayerRoomSelection> self(this);
            row->roomButton->onClick.AddListener(row.Get(), [self, row] {
                if (self) self->SelectRoom(row);
            });
        }
    }
    // Restores the player's order on the new rows. SortRooms flips the direction when the column
    // repeats, so it is flipped here first and the two cancel out: ascending becomes descending,
    // then ascending again.
    if (!previousSort.empty()) {
        sortedAscending = !sortedAscending;
        SortRooms(previousSort);
    }
}

// A new column starts with sortedAscending false. Room sizes 2, 8 and 4 are then listed as 8, 4,
// 2, and moving each row to the top in turn leaves 2 highest on screen and 8 lowest.
void MultiplayerRoomSelection::SortRooms(const std::string& sort) {
    if (sort != previousSort) {
        sortedAscending = false;
        previousSort = sort;
    } else {
        sortedAscending = !sortedAscending;
    }
    const auto byKey = [&](auto key) {
        // The stable sort keeps rows with equal keys in their earlier list order, so sorting by
        // one column and then another keeps the first order within ties.
        std::stable_sort(rooms.begin(), rooms.end(),
                         [&](const Ref<MultiplayerRoomData>& a, const Ref<MultiplayerRoomData>& b) {
                             if (!a || !b) return false;
                             // Descending swaps the arguments instead of negating the result. A
                             // negated test would call equal rows less than each other, which
                             // std::stable_sort doesn't allow.
                             return sortedAscending ? key(*a, *b) : key(*b, *a);
                         });
    };
    if (sort == "Room ID")
        byKey([](const MultiplayerRoomData& a, const MultiplayerRoomData& b) {
            return InvariantLess(a.roomID, b.roomID);
        });
    else if (sort == "Time")
        byKey([](const MultiplayerRoomData& a, const MultiplayerRoomData& b) {
            // Options are ordered by their enum values, not by their names.
            return a.roomTime < b.roomTime;
        });
    else if (sort == "Weather")
        byKey([](const MultiplayerRoomData& a, const MultiplayerRoomData& b) {
            return a.roomWeather < b.roomWeather;
        });
    else if (sort == "Map")
        byKey([](const MultiplayerRoomData& a, const MultiplayerRoomData& b) {
            return a.roomTheme < b.roomTheme;
        });
    else if (sort == "Players")
        byKey([](const MultiplayerRoomData& a, const MultiplayerRoomData& b) {
            // Rooms are ranked by capacity and not by the players present, so 1/8 counts as more
            // than 4/4.
            return a.maxRoomPlayerCount < b.maxRoomPlayerCount;
        });
    // Each to the top in list order: the screen shows the list reversed.
    for (const Ref<MultiplayerRoomData>& row : rooms)
        if (row) row->transform()->SetAsFirstSibling();
}

void MultiplayerRoomSelection::SelectRoom(Ref<MultiplayerRoomData> row) {
    if (!row) return;
    // The earlier row is found by id and not by reference, because a refresh replaces the row
    // objects. If its panel is closed, the reset does nothing.
    if (!_previouslySelectedRoomID.empty())
        for (const Ref<MultiplayerRoomData>& other : rooms)
            if (other && other->roomID == _previouslySelectedRoomID) other->ShowEnterMenu(true);
    // Set after the loop, which still needs the old id.
    _previouslySelectedRoomID = row->roomID;
    // An open room has no password to enter, so its field is made invisible and also stops taking
    // input and blocking clicks.
    if (const Ref<CanvasGroup> group = row->passwordCanvasGroup) {
        group->interactable = row->lockedRoom;
        group->alpha = row->lockedRoom ? 1.0f : 0.0f;
        group->blocksRaycasts = row->lockedRoom;
    }
    if (row->enterButton) {
        // Selecting a row again would otherwise add a second listener, and one press would call
        // JoinRoom twice.
        row->enterButton->onClick.RemoveAllListeners();
        const Ref<MultiplayerRoomSelection> self(this);
        row->enterButton->onClick.AddListener(row.Get(), [self, row] {
            if (self) self->JoinRoom(row);
        });
    }
}

void MultiplayerRoomSelection::JoinRoom(Ref<MultiplayerRoomData> row) {
    if (!row || joinInProgress) return;  // the find can take 35 s; one join at a time
    // The room's options replace the stored run options before the room is looked up, so they stay
    // replaced even if the join fails.
    PlayerPrefs::SetInt(GameCreator::TimeKey, static_cast<int>(row->roomTime));
    PlayerPrefs::SetInt(GameCreator::WeatherKey, static_cast<int>(row->roomWeather));
    PlayerPrefs::SetInt(GameCreator::ThemeKey, static_cast<int>(row->roomTheme));
    PlayerPrefs::SetInt(GameCreator::DurationKey, row->roomDuration);
    Snackbar(this, ConnectingText);
    const Ref<MP::ServicesClient> services = Services();
    if (!services) return;
    const std::string sessionId = row->roomID;
    const bool locked = row->lockedRoom;
    // Read and trimmed now, so text typed while the request runs doesn't change this join. An open
    // room gets an empty password.
    const std::string password = locked && row->passwordInput ? Trimmed(row->passwordInput->text()) : "";
    // Set before the request, because the callback clears it on failure. After success it stays
    // set, so further presses do nothing while the scene changes.
    joinInProgress = true;
    const Ref<MultiplayerRoomSelection> self(this);
    services->SessionFind(
        sessionId, password,
        [self, sessionId, password, locked](bool ok, const std::optional<MP::SessionItem>&,
                                            const std::string&, const std::string&) {
            if (!self) return;  // the lobby has gone: nothing more
            if (!ok) {
                self->joinInProgress = false;
                return;
            }
            // An open room is finished once it is found. A locked one needs a second request to
            // check the password.
            if (!locked) {
                self->EndJoin(sessionId, "");
                return;
            }
            // Looked up again, since the client may have gone while the first request was running.
            // The flag is released then, so that another press can try.
            const Ref<MP::ServicesClient> checker = Services();
            if (!checker) {
                self->joinInProgress = false;
                return;
            }
            checker->SessionPasswordCheck(
                sessionId, password,
                [self, sessionId, password](bool accepted, const std::string& errorCode, const std::string&) {
                    if (!self) return;
                    if (!accepted) {
                        self->joinInProgress = false;
                        Snackbar(self, errorCode);
                        Log::Info(Tag, "Password incorrect!");
                        return;
                    }
                    Snackbar(self, ConnectingText);
                    self->EndJoin(sessionId, password);
                });
        });
}

// Both values are stored before the load starts. An open room stores an empty password, which
// replaces one left by an earlier join.
void MultiplayerRoomSelection::EndJoin(const std::string& sessionId, const std::string& password) {
    EncryptedPrefs::SetString(GameCreator::SessionKey, sessionId);
    EncryptedPrefs::SetString(GameCreator::PasswordKey, password);
    const auto load = [] { SceneManager::LoadScene("World"); };
    // With a transition controller the load is handed to the fade as its callback. Without one the
    // scene loads at once, so the join doesn't depend on the effect.
    if (const Ref<TransitionController> cover = TransitionController::Instance())
        cover->Fade(true, 0.0f, load);
    else
        load();
}

// These three methods are registered by name; the steps of selecting and joining are connected in
// code through button listeners.
void MultiplayerRoomSelection::Reflect(TypeBuilder<MultiplayerRoomSelection>& type) {
    type.Base<UIResponsiveWindow>()
        .Method("RefreshLobby", &MultiplayerRoomSelection::RefreshLobby)
        .Method("OnSearchChanged", &MultiplayerRoomSelection::OnSearchChanged)
        .Method("SortRooms", &MultiplayerRoomSelection::SortRooms);
}

}  // namespace Orvex
