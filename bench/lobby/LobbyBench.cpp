/*
 * Times filling and sorting the multiplayer lobby's room list, each beside a baseline that does
 * only the underlying engine or sorting work. The Lobby fixture builds the window, its scroll
 * list, an inactive row template and the room data, and each benchmark constructs its own, which
 * resets the engine. FillRooms() turns the sessions into rows, and the zero-length Tick() after it
 * ends the frame, when destroyed rows really go. The gap within a pair is the cost of the lobby's
 * own code.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "game/GameFolderTypes.h"
#include "game/MultiplayerRoomData.h"
#include "game/MultiplayerRoomSelection.h"
#include "multiplayer/transport/SessionItem.h"

namespace {

using namespace Orvex;

constexpr int Rooms = 200;

Ref<GameObject> Ui(const std::string& name, Ref<Transform> parent) {
    auto created = GameObject::Create(name, parent);
    created->AddComponent<RectTransform>();
    return created;
}

// A lobby with its list and a row template as the game's scene has them, and 200 open rooms.
struct Lobby {
    Ref<MultiplayerRoomSelection> window;
    Ref<RectTransform> content;
    Ref<GameObject> rowTemplate;
    std::vector<MP::SessionItem> sessions;

    Lobby() {
        Engine::Reset();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        auto object = Ui("Lobby", {});
        // Kept inactive while it is put together, so the window wakes only at SetActive(true)
        // below, when the reference table is already filled.
        object->SetActive(false);
        auto table = object->AddComponent<CommonReferenceData>();
        auto list = Ui("Rooms", object->transform());
        auto scroll = list->AddComponent<ScrollRect>();
        content = Ui("Content", list->transform())->GetComponent<RectTransform>();
        scroll->content = content;
        rowTemplate = Ui("Row", object->transform());
        // The template itself stays off, and a copy of it starts off too, which is why the
        // baseline below calls SetActive(true) on each copy.
        rowTemplate->SetActive(false);
        rowTemplate->AddComponent<CanvasGroup>();
        auto row = rowTemplate->AddComponent<MultiplayerRoomData>();
        row->roomIDText = Ui("Id", rowTemplate->transform())->AddComponent<Text>();
        row->roomVisibilityIcon = Ui("Lock", rowTemplate->transform())->AddComponent<Image>();
        row->roomTimeIcon = Ui("Time", rowTemplate->transform())->AddComponent<Image>();
        row->roomWeatherIcon = Ui("Weather", rowTemplate->transform())->AddComponent<Image>();
        row->roomMapIcon = Ui("Map", rowTemplate->transform())->AddComponent<Image>();
        row->roomPlayerCountText = Ui("Count", rowTemplate->transform())->AddComponent<Text>();
        row->roomButton = rowTemplate->AddComponent<Button>();
        auto views = Ui("Views", rowTemplate->transform());
        row->views = views->GetComponent<RectTransform>();
        auto password = Ui("Password", views->transform());
        row->passwordCanvasGroup = password->AddComponent<CanvasGroup>();
        row->passwordInput = password->AddComponent<InputField>();
        row->enterButton = Ui("Enter", views->transform())->AddComponent<Button>();
        // The pair type is written out because a ScrollRect handle and a GameObject handle must
        // both become Ref<Object> to share one list.
        for (const auto& [key, target] :
             {std::pair<std::string, Ref<Object>>{"rooms_scroll_rect", scroll},
              std::pair<std::string, Ref<Object>>{"room_list_item", rowTemplate}}) {
            OrientationDependedReference<> entry;
            // Both orientations get the same target, so the result does not depend on the screen's
            // shape.
            entry.portraitReference = target;
            entry.landscapeReference = target;
            table->references.Set(key, entry);
        }
        window = object->AddComponent<MultiplayerRoomSelection>();
        object->SetActive(true);
        // A zero-length frame lets the newly activated components start before any benchmark
        // begins timing.
        Engine::Tick(0.0f);
        const char* times[] = {"Realistic", "Day", "Night", "Dawn", "Dusk"};
        for (int i = 0; i < Rooms; ++i) {
            MP::SessionItem item;
            // 7919 shares no factor with 100000, so the ids are distinct six-digit numbers in no
            // sorted order: i = 0 gives 100001, i = 1 gives 107920, and i = 13 wraps round to
            // 102948.
            item.sessionId = std::to_string(100001 + (i * 7919) % 100000);
            item.type = std::string(R"({"Duration":3,"Theme":"City","Time":")") + times[i % 5] +
                        R"(","Weather":"Rainy"})";
            // Limits run from 2 to 8 and players from 0 to 2, so a room may be full (i = 14 has 2
            // of 2) but not overfull. Seven limits over 200 rooms also give the sort many equal
            // keys.
            item.maxPlayer = 2 + i % 7;
            item.currentPlayer = i % 3;
            item.password = i % 4 == 0;
            item.status = true;
            sessions.push_back(std::move(item));
        }
    }
};

// The list answer of 200 rooms: the old rows destroyed (at the frame's end), 200 rows made and filled.
void BM_FillTheLobbyWithTwoHundredRooms(benchmark::State& state) {
    Lobby lobby;
    for (auto _ : state) {
        // The first pass finds no old rows; each later one also pays for removing the 200 of the
        // pass before, which the timed Tick() completes.
        lobby.window->FillRooms(lobby.sessions);
        Engine::Tick(0.0f);
    }
    benchmark::DoNotOptimize(lobby.window->rooms.size());
}
BENCHMARK(BM_FillTheLobbyWithTwoHundredRooms)->Unit(benchmark::kMicrosecond);

// The same destroys and 200 copies of the row template, with nothing read or shown.
void BM_InstantiateTwoHundredRowTemplatesAlone(benchmark::State& state) {
    Lobby lobby;
    const Ref<Transform> content = RefCast<Transform>(lobby.content);
    for (auto _ : state) {
        // Goes from the last child down, so the indices still to come stay valid even if a child
        // leaves the list at once. It has to run before the copies are made, or they would be
        // destroyed as well.
        for (int i = content->childCount() - 1; i >= 0; --i)
            Object::Destroy(content->GetChild(i)->gameObject());
        for (int i = 0; i < Rooms; ++i) Instantiate(lobby.rowTemplate, content)->SetActive(true);
        Engine::Tick(0.0f);
    }
    benchmark::DoNotOptimize(content->childCount());
}
BENCHMARK(BM_InstantiateTwoHundredRowTemplatesAlone)->Unit(benchmark::kMicrosecond);

// A press on "Players" (alternating direction) over 200 rows.
void BM_SortTwoHundredRows(benchmark::State& state) {
    Lobby lobby;
    lobby.window->FillRooms(lobby.sessions);
    Engine::Tick(0.0f);
    for (auto _ : state) lobby.window->SortRooms("Players");
    benchmark::DoNotOptimize(lobby.window->rooms.size());
}
BENCHMARK(BM_SortTwoHundredRows)->Unit(benchmark::kMicrosecond);

// A stable sort of the same 200 keys and the same 200 moves to the top.
void BM_StableSortOfTheKeysAndTheSiblingMoves(benchmark::State& state) {
    Lobby lobby;
    lobby.window->FillRooms(lobby.sessions);
    Engine::Tick(0.0f);
    std::vector<std::pair<int, Ref<Transform>>> keyed;
    // The keys are copied out beforehand, so the loop times the sort and the moves without reading
    // the rows again.
    for (const Ref<MultiplayerRoomData>& row : lobby.window->rooms)
        keyed.emplace_back(row->maxRoomPlayerCount, row->transform());
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        // Both directions use a strict less-than, as std::stable_sort requires; a descending order
        // written as "not less" would break on equal keys. The vector keeps its order between
        // passes, so each later pass starts from the opposite direction.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        // Each move puts a row on top, so the list ends up in the reverse of the vector: keys
        // sorted as 2, 4, 8 are shown as 8, 4, 2.
        for (const auto& [key, transform] : keyed) transform->SetAsFirstSibling();
    }
    benchmark::DoNotOptimize(keyed.size());
}
BENCHMARK(BM_StableSortOfTheKeysAndTheSiblingMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
