#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Coroutine.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/UIResponsiveWindow.h"
#include "game/Enums.h"

template <class T>
class TypeBuilder;
class GameObject;
class ScrollRect;
class Sprite;

namespace Orvex {

namespace MP {
struct SessionItem;
}
class MultiplayerRoomData;

// The room lobby of "Start" ("Multiplayer Room Selection"): one row per open room of the
// game-services server, narrowed by a search text, ordered by a column; a selected row's enter
// button copies the room's options into the run options, finds the room, checks its password and
// fades into "World", where the game joins it.
//
// - A room's type text is outside input: one that is not JSON, lacks a key or names no member is
//   listed with default options (Realistic, Realistic, None, 2) and one logged error; nothing
//   throws out of the fill.
// - One join at a time: a press while a room is being found does nothing; a join whose lobby has
//   gone does nothing more.
class MultiplayerRoomSelection : public UIResponsiveWindow, public SceneSingleton<MultiplayerRoomSelection> {
public:
    template <class K>
    struct SpritePair {
        K key{};
        Ref<Sprite> value;
    };
    static constexpr float SearchDelaySeconds = 1.0f;
    static constexpr float FullRoomAlpha = 0.25f;
    static constexpr const char* ConnectingText = "CONNECTING PLEASE WAIT";

    Ref<ScrollRect> _roomsScrollRect;
    Ref<GameObject> _roomListItem;
    std::vector<SpritePair<Enums::ChunkTheme>> themeIconsList;
    std::vector<SpritePair<Enums::Time>> timeIconsList;
    std::vector<SpritePair<Enums::Weather>> weatherIconsList;
    std::vector<Ref<MultiplayerRoomData>> rooms;
    nlohmann::json payload;
    std::string _previouslySelectedRoomID;
    std::string searchFilter;
    bool _refreshLobbyRequested = false;
    CoroutineHandle delayedRefreshLobby;
    bool sortedAscending = false;
    std::string previousSort;

    // Logs "Lobby Refreshed!" and asks for the room list with the trimmed search text.
    void RefreshLobby();
    // The search field's value: refreshes one second after the last change.
    void OnSearchChanged(const std::string& value);
    // "Room ID", "Time", "Weather", "Map" or "Players"; a second press on a column flips it.
    void SortRooms(const std::string& sort);
    // The list answer: rebuilds the rows.
    void FillRooms(const std::vector<MP::SessionItem>& sessions);
    // A row's button: selects it (closing the panel of the row selected before).
    void SelectRoom(Ref<MultiplayerRoomData> row);
    // A selected row's enter button.
    void JoinRoom(Ref<MultiplayerRoomData> row);
    bool joining() const { return joinInProgress; }

    // Options read from a room's type text: time, weather, theme (name or number) and duration.
    struct RoomOptions {
        Enums::Time time = Enums::Time::Realistic;
        Enums::Weather weather = Enums::Weather::Realistic;
        Enums::ChunkTheme theme = Enums::ChunkTheme::None;
        int duration = 2;
    };
    // The options of a type text, or the defaults with the reason when it cannot be read whole.
    static RoomOptions ReadRoomOptions(const std::string& type, std::string* problem);

    static void Reflect(TypeBuilder<MultiplayerRoomSelection>& type);

protected:
    void Start() override;
    void OnEnable() override;
    void OnUpdateReferences() override;
    void OnOrientationChanged() override { _refreshLobbyRequested = true; }

private:
    Coroutine DelayedRefresh();
    void EndJoin(const std::string& sessionId, const std::string& password);

    bool joinInProgress = false;
};

}  // namespace Orvex
