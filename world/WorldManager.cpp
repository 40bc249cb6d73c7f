/*
 * Grows the road one chunk at a time, with each placed chunk preparing the next. Start reads the
 * saved theme and requests the base; the world builder answers through a callback into
 * AfterChunkAdded, which settles the rotation, aligns the chunk, records it, moves the markers and
 * arms the exit spawner with another pick. That spawner's callback leads back into
 * AfterChunkAdded, which closes the loop. The methods share realtimeChunkData and
 * chunkIndexCounter, and both must be up to date before PickNextRandomChunk runs, because it reads
 * the chain's length, its last record and the counter to decide what comes next.
 */
#include "world/WorldManager.h"

#include <sys/random.h>

#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/OrientationHandler.h"
#include "game/BaseManager.h"
#include "game/GameCreator.h"
#include "game/GameManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/RoomRole.h"
#include "world/ChunkController.h"
#include "world/ChunkListRole.h"
#include "world/StaticSpawnWorld.h"
#include "world/TrafficRoadRole.h"
#include "world/WorldBuilder.h"
#include "world/WorldTrafficRole.h"

namespace Orvex {

namespace {

constexpr const char* ChainTag = "WorldManager";

// None and a value outside the enum both come out as "None", so the result can go straight into a
// log line or a display name.
const char* ThemeName(Enums::ChunkTheme theme) {
    switch (theme) {
        case Enums::ChunkTheme::Generic:
            return "Generic";
        case Enums::ChunkTheme::Mountain:
            return "Mountain";
        case Enums::ChunkTheme::City:
            return "City";
        case Enums::ChunkTheme::None:
            break;
    }
    return "None";
}

// Zero means "no seed given" to Seed, so a zero draw is repeated. A failed or short read falls
// back to 1, which also ends the loop instead of retrying forever.
std::uint32_t SystemSeed() {
    std::uint32_t seed = 0;
    while (seed == 0)
        if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) seed = 1;
    return seed;
}

}  // namespace

// chainSeed holds the seed really used, including one drawn from the system, so passing it back in
// restarts the generator from the same state. It is never 0 after this call.
void WorldManager::Seed(std::uint32_t seed) {
    chainSeed = seed != 0 ? seed : SystemSeed();
    random.InitState(static_cast<int>(chainSeed));
}

// Seeding happens here because Start already leads to picks and rotations that draw from the
// generator.
void WorldManager::Awake() {
    Seed(static_cast<std::uint32_t>(Settings::GetInt("world.randomSeed", 0)));
}

void WorldManager::Start() {
    if (const Ref<OrientationHandler> orientation = OrientationHandler::Instance())
        orientation->UpdateOrientation();
    // The theme has to be set before InitializeWorld: placing the base arms its exit spawner, and
    // that pick already depends on _theme.
    _theme = static_cast<ChunkTheme>(PlayerPrefs::GetInt("Game_Theme", 0));
    InitializeWorld();
    if (const Ref<GameManager> game = GameManager::Instance()) {
        const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
        // The run options are applied again on every player spawn, not just once per scene. The
        // listener tests its captured handle before using the manager, and OnDestroy removes it by
        // the id kept here.
        spawnListener = game->onPlayerSpawn.AddListener([self] {
            if (self) self->ApplyRunOptions();
        });
    }
}

void WorldManager::OnDestroy() {
    // An id of 0 means Start never subscribed, for example because there was no GameManager, so
    // there is nothing to remove.
    if (spawnListener == 0) return;
    if (const Ref<GameManager> game = GameManager::Instance())
        game->onPlayerSpawn.RemoveListener(spawnListener);
}

void WorldManager::ApplyRunOptions() {
    _time = static_cast<Enums::Time>(PlayerPrefs::GetInt("Game_Time", 0));
    _weather = static_cast<Enums::Weather>(PlayerPrefs::GetInt("Game_Weather", 0));
    _duration = PlayerPrefs::GetInt("Game_Duration", 2);
    // The sky routine reads _time and _weather, so both are loaded before it starts.
    UpdateSky(true);
    if (const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>()) {
        traffic->SetEnablePlayerCollision(PlayerPrefs::GetInt("Traffic Player Collision", 1) == 1);
        traffic->SetEnableSkins(PlayerPrefs::GetInt("Traffic Skins", 1) == 1);
        traffic->UpdateVehicles(PlayerPrefs::GetInt("Traffic Vehicles Amount", 25));
    }
}

// Gives the oldest record's chunk, or an empty reference when the chain is empty or that record
// has no controller.
Ref<Object> WorldManager::FirstChunk() const {
    if (realtimeChunkData.empty() || !realtimeChunkData.front().controller) return {};
    return realtimeChunkData.front().controller->gameObject();
}

void WorldManager::InitializeWorld() {
    if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
        builder->enablePhysicsWhileLoading = false;
    AddChunk(false);
}

// Requests one chunk from the builder. Both asset keys are checked first, since a base needs its
// chunk and also the depot template that SetUpBase loads. The work after loading is done in the
// callback, so a caller can't count on a new record when this returns.
void WorldManager::AddChunk(bool synchronous) {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder || !baseManager.RuntimeKeyIsValid() || !baseChunk.RuntimeKeyIsValid()) {
        Log::Error(ChainTag, "Start chunk is missing!");
        return;
    }
    const std::optional<AssetReference> pick = PickNextRandomChunk();
    if (!pick) return;
    const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
    builder->AddSingle(*pick, synchronous, [self](const AssetReference& reference, Ref<GameObject> chunk) {
        if (!self) return;
        self->AfterChunkAdded(reference, chunk, std::nullopt);
        // Only the opening base brings the player along. The base that closes a limited route has
        // the same reference, but by then the chain holds more than one record.
        if (reference == self->baseChunk && self->realtimeChunkData.size() <= 1)
            self->StartCoroutine(PlayerVehicleSpawner::MovePlayerToBase());
    });
}

// Chooses in stages: a base when the chain is empty or the route is complete, then a theme, then
// one of that theme's two lists, then an entry in it. Successful picks advance the generator, so
// an additional call changes the road that follows for a given seed.
std::optional<AssetReference> WorldManager::PickNextRandomChunk() {
    if (realtimeChunkData.empty() || !realtimeChunkData.back().controller) return baseChunk;
    // The counter holds the chunks placed so far, the first base included. With _duration 2, the
    // picks made at counts 1 and 2 are themed, and at count 3 this returns the base, which becomes
    // chunk 4. A _duration of 0 skips the test, so the route has no end.
    if (_duration != 0 && chunkIndexCounter >= _duration + 1) return baseChunk;
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder) return std::nullopt;
    const RealtimeChunkData& last = realtimeChunkData.back();
    const ThemeData* data = nullptr;
    // Right after the base there is no theme to continue from, so the run's theme decides, or a
    // draw among the themes when none was chosen.
    if (realtimeChunkData.size() == 1) {
        if (_theme != ChunkTheme::None) {
            data = builder->buildedAssets.Find(_theme);
            if (data == nullptr) {
                Log::Error(ChainTag, "The theme {0} has no chunks", ThemeName(_theme));
                return std::nullopt;
            }
        } else {
            std::vector<const ThemeData*> themes;
            for (const auto& [entryTheme, entryData] : builder->buildedAssets)
                if (entryTheme != ChunkTheme::None) themes.push_back(&entryData);
            const int count = static_cast<int>(builder->buildedAssets.Count());
            // Range leaves out its upper bound, as the list draw further down also relies on. The
            // count is taken from the whole registry, so one is subtracted for the None entry that
            // the loop filtered out: with None and two themes, the count is 3 and the index is 0
            // or 1.
            const int index = random.Range(0, count - 1);
            if (themes.empty() || index < 0 || index >= static_cast<int>(themes.size())) {
                Log::Error(ChainTag, "No theme to draw from besides None");
                return std::nullopt;
            }
            data = themes[static_cast<std::size_t>(index)];
        }
    } else {
        const ChunkTheme exitTheme = last.controller->exitTheme();
        // The last chunk has led out of the run's theme, so the same chunk is used again.
        // AfterChunkAdded then compares its primary theme with the previous exit theme. For a City
        // run, a chunk with primary City that ended in Mountain comes back rotated, as City
        // differs from Mountain.
        if (_theme != ChunkTheme::None && _theme != exitTheme) return last.reference;
        data = builder->buildedAssets.Find(exitTheme);
        if (data == nullptr) {
            Log::Error(ChainTag, "The theme {0} has no chunks", ThemeName(exitTheme));
            return std::nullopt;
        }
    }
    selectedThemeData = *data;
    // A draw at or above the threshold takes a transition chunk. With a chosen theme that is about
    // 40 percent of picks, and without one about half, so a themed run stays in its theme longer.
    const float threshold = _theme != ChunkTheme::None ? 0.6f : 0.5f;
    const float v = random.Value();
    const std::vector<AssetReference>& list = v >= threshold ? data->transitionChunks : data->extensionChunks;
    // The list is drawn first and the index second; swapping the two draws would give a different
    // road for the same seed.
    const int index = random.Range(0, static_cast<int>(list.size()));
    if (list.empty()) {
        Log::Error(ChainTag, "The theme's {0} list is empty", v >= threshold ? "transition" : "extension");
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

bool WorldManager::DeveloperMode() const {
    const Ref<GameManager> game = GameManager::Instance();
    return game && game->developerMode;
}

// Uses the current counter and not a number from the record, so it must run after the increment
// for this chunk. Developer mode gives names such as "[3] City > Mountain", or "[3] City" when
// both themes are equal; otherwise the name is just "3".
std::string WorldManager::DisplayName(const RealtimeChunkData& record) const {
    const std::string number = std::to_string(chunkIndexCounter);
    if (!DeveloperMode() || !record.controller) return number;
    const ChunkController& chunk = *record.controller;
    std::string text = Invariant::Format("[{0}] ", number);
    if (chunk.primaryTheme == chunk.secondaryTheme) return text + ThemeName(chunk.primaryTheme);
    return text + ThemeName(chunk.entryTheme()) + " > " + ThemeName(chunk.exitTheme());
}

// Every chunk joins the chain here, whether it came from AddChunk, an exit spawner or
// SyncNextChunk. A value in forceRotation replaces the rotation rules for chunks that aren't
// bases.
void WorldManager::AfterChunkAdded(const AssetReference& reference, Ref<GameObject> chunk,
                                   std::optional<bool> forceRotation) {
    if (!chunk) return;
    const Ref<ChunkController> controller = chunk->GetComponent<ChunkController>();
    if (!controller) {
        Log::Error(ChainTag, "{0}: the chunk has no controller", chunk->name());
        return;
    }
    // Counted only once the controller is found, so a rejected chunk doesn't use up a place on a
    // limited route.
    ++chunkIndexCounter;
    // This pointer goes into the vector and may dangle after the push_back below, so everything
    // that reads the previous record comes before that.
    const RealtimeChunkData* previous = realtimeChunkData.empty() ? nullptr : &realtimeChunkData.back();
    chunk->SetName(chunk->name() + std::to_string(chunkIndexCounter));
    RealtimeChunkData record;
    record.reference = reference;
    record.controller = controller;
    controller->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);

    // With _duration 2, chunk 1 is a base because nothing precedes it, and chunk 4 is one because
    // 4 >= 2 + 2. This matches the pick rule, which returns the base one count earlier, before the
    // increment.
    const bool isBase = previous == nullptr || (_duration != 0 && chunkIndexCounter >= _duration + 2);
    if (isBase) {
        record.rotated = false;
    } else if (forceRotation) {
        record.rotated = *forceRotation;
    } else if (reference == baseChunk) {
        // From here the order of the cases matters. A chunk with equal themes can't be oriented by
        // theme, so it takes the opposite of the previous flag; one with two themes is rotated
        // when its primary theme isn't the one the previous chunk ends in.
        record.rotated = false;
    } else if (chunkIndexCounter == 2) {
        record.rotated =
            _theme != ChunkTheme::None ? controller->primaryTheme == _theme : random.Value() >= 0.5f;
    } else if (controller->primaryTheme == controller->secondaryTheme) {
        record.rotated = !previous->rotated;
    } else {
        record.rotated =
            previous->controller && controller->primaryTheme != previous->controller->exitTheme();
    }
    controller->rotated = forceRotation ? *forceRotation : record.rotated;
    record.name = DisplayName(record);
    Log::Info(ChainTag, "ChunkAdd Index: {0}", realtimeChunkData.size());
    // Done before Align, so the depot logic is already a child of the chunk and moves with it.
    // MoveMarkers later reads a spawn point from that logic and needs its final position.
    if (isBase) SetUpBase(chunk, previous == nullptr);

    Align(chunk, record, previous);
    controller->Initialize();
    chunk->SetActive(true);
    const bool first = previous == nullptr;
    // The record is stored before the markers move and the next pick is made, since both read the
    // list and expect this chunk as its last entry.
    realtimeChunkData.push_back(record);
    const RealtimeChunkData& added = realtimeChunkData.back();
    MoveMarkers(added, first);
    ArmExitSpawner(added);
    // Once the second chunk's entry spawner reports an exit, the depot logic in activeBaseManager
    // is destroyed and the reference cleared. ResetWorld sets the counter back to 1, so the next
    // chunk after a reset gets this hook as well.
    if (!first && chunkIndexCounter == 2) {
        if (const Ref<StaticSpawnWorld> entry = controller->entrySpawner()) {
            const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
            entry->onExit = [self] {
                if (!self) return;
                if (self->activeBaseManager) Object::Destroy(self->activeBaseManager->gameObject());
                self->activeBaseManager = {};
            };
        }
    }
    ReleaseBehind();
}

// Puts the depot logic into a base chunk and shifts the start of its named road's navigation line.
// The exit collider is active only in the opening base. Without traffic or roads the shift is
// skipped quietly; only a list that lacks the named road is logged.
void WorldManager::SetUpBase(const Ref<GameObject>& chunk, bool start) {
    if (const Ref<Template> depot = baseManager.LoadAsset<Template>()) {
        const Ref<GameObject> logic = Instantiate(depot, chunk->transform());
        activeBaseManager = logic ? logic->GetComponent<BaseManager>() : Ref<BaseManager>();
        if (activeBaseManager && activeBaseManager->exitCollider)
            activeBaseManager->exitCollider->SetActive(start);
    }
    const Ref<ChunkController> controller = chunk->GetComponent<ChunkController>();
    const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>();
    if (!traffic || !controller || controller->roads.empty()) return;
    for (const ChunkController::RoadData& data : controller->roads) {
        if (!data.road) continue;
        const Ref<Component> road = RefCast<Component>(data.road);
        if (!road || road->gameObject()->name() != BaseRoadName) continue;
        if (const Ref<Splines::SplineRenderer> line = data.road->navigation())
            line->offsetRange.x = BaseRoadOffset;
        return;
    }
    Log::Error(ChainTag, "{0}: the base chunk has no road {1}", chunk->name(), BaseRoadName);
}

// Moves the chunk rigidly by a temporary pivot: the pivot is set at the entry, the chunk is
// attached with its world pose kept, and the pivot is then snapped onto the previous exit. The
// entry therefore lands exactly on that exit, wherever it sits inside the chunk.
void WorldManager::Align(const Ref<GameObject>& chunk, const RealtimeChunkData& record,
                         const RealtimeChunkData* previous) {
    const Ref<ChunkController> controller = record.controller;
    const Ref<Transform> entry = controller->entry();
    const Ref<GameObject> pivot = GameObject::Create("Chunk Pivot", transform());
    // Equal rotation flags leave the entry's yaw equal to the exit's; different flags turn it by
    // half a circle. For an entry yaw of 90 and an offset of 180, the sum 270 is brought to -90,
    // the same direction within -180 to 180.
    const float offset = previous != nullptr && previous->rotated == record.rotated ? 0.0f : 180.0f;
    const float yaw = entry ? entry->eulerAngles().y : 0.0f;
    float turned = std::fmod(yaw + offset, 360.0f);
    if (turned > 180.0f) turned -= 360.0f;
    if (turned < -180.0f) turned += 360.0f;
    pivot->transform()->SetPositionAndRotation(entry ? entry->position() : chunk->transform()->position(),
                                               Quaternion::Euler(0.0f, turned, 0.0f));
    chunk->transform()->SetParent(pivot->transform(), true);
    const Ref<Transform> previousExit =
        previous != nullptr && previous->controller ? previous->controller->exit() : Ref<Transform>();
    if (previousExit) {
        pivot->transform()->SetParent(previousExit, true);
        pivot->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
    } else {
        // Without a previous exit the entry goes to the world origin. For an unrotated first chunk
        // with entry yaw 30, the pivot starts at 210, wrapped to -150, and ends at 180; that turns
        // the chunk by -30, so its entry faces yaw 0.
        pivot->transform()->SetPositionAndRotation(
            Vector3::zero, record.rotated ? Quaternion::identity : Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    // The chunk must leave the pivot before the pivot is destroyed, or it would go with it as a
    // child.
    chunk->transform()->SetParent(transform(), true);
    Object::DestroyImmediate(pivot);
}

// The start marker is placed once, at the dealer's spawn point in the opening base. The end marker
// is an estimate that is renewed with each chunk until the route is complete. An endless run moves
// neither.
void WorldManager::MoveMarkers(const RealtimeChunkData& record, bool first) {
    if (_duration == 0 || !record.controller) return;
    const Ref<GameObject> start = GameObject::Find(StartMarkerName);
    const Ref<GameObject> end = GameObject::Find(EndMarkerName);
    if (first && start && activeBaseManager) {
        if (const BaseManager::BaseTarget* dealer = activeBaseManager->FindTarget("Dealer");
            dealer != nullptr && dealer->vehicleSpawnPoint)
            start->transform()->SetPosition(dealer->vehicleSpawnPoint->position());
    }
    if (!end) return;
    const Ref<Transform> exit = record.controller->exit();
    const Ref<Transform> entry = record.controller->entry();
    if (!exit || !entry) return;
    Vector3 at = exit->position();
    const int records = static_cast<int>(realtimeChunkData.size());
    // Extends the line from entry to exit by a whole number of chunk lengths. With _duration 2,
    // one record gives 4 / 1 = 4 lengths, two give 2 and three give 1, as the integer division
    // drops the remainder. From the fourth record on, the marker sits at the exit itself.
    if (records < _duration + 2) {
        const float q = static_cast<float>((_duration + 2) / records);
        at = at + (exit->position() - entry->position()) * q;
    }
    end->transform()->SetPosition(at);
}

// The next chunk is chosen now, when this one is placed, and not when the trigger fires. A later
// change of theme therefore needs another call, as ChangeNextChunkAfterBase makes.
void WorldManager::ArmExitSpawner(const RealtimeChunkData& record) {
    if (!record.controller) return;
    const Ref<StaticSpawnWorld> spawner = record.controller->exitSpawner();
    if (!spawner) return;
    const std::optional<AssetReference> pick = PickNextRandomChunk();
    if (!pick) return;
    const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
    spawner->AddChunkWithTrigger(*pick, false,
                                 [self](const AssetReference& reference, Ref<GameObject> chunk) {
                                     if (self) self->AfterChunkAdded(reference, chunk, std::nullopt);
                                 });
}

int WorldManager::LoadedChunkCount() const {
    int loaded = 0;
    for (const RealtimeChunkData& record : realtimeChunkData)
        if (!record.released && record.controller) ++loaded;
    return loaded;
}

void WorldManager::ReleaseRecord(RealtimeChunkData& record) {
    if (record.released) return;
    // Marked first, so a second call for the same record returns early and the destroy event is
    // raised only once. The event comes before the removal, while listeners can still be given the
    // controller.
    record.released = true;
    if (!record.controller) return;
    const Ref<GameObject> chunk = record.controller->gameObject();
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (builder) {
        builder->worldEvents.onChunkDestroyed(record.controller);
        builder->RemoveSingle(chunk, [] {
            if (const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>())
                traffic->RemoveMissingRoads();
        });
    } else {
        Object::Destroy(chunk);
    }
}

// Released records stay in the list, so its size keeps counting the whole route. With five records
// and a window of 3, indexes 0 and 1 are released. Multiplayer games keep all chunks.
void WorldManager::ReleaseBehind() {
    const Ref<RoomRole> room = FindInstance<RoomRole>();
    if (room && room->IsMultiplayerGame()) return;
    const int newest = static_cast<int>(realtimeChunkData.size());
    for (int m = 0; m < newest - LoadedChunkWindow; ++m)
        ReleaseRecord(realtimeChunkData[static_cast<std::size_t>(m)]);
}

void WorldManager::ResetWorld() {
    if (realtimeChunkData.empty()) return;
    // Trims from the front, so the newest chunk survives and becomes the start of the next chain.
    // The length and the counter must both be 1 before the pick below, which then treats this
    // chunk as the base and chooses a first themed chunk.
    while (realtimeChunkData.size() > 1) {
        ReleaseRecord(realtimeChunkData.front());
        realtimeChunkData.erase(realtimeChunkData.begin());
    }
    chunkIndexCounter = 1;
    RealtimeChunkData& kept = realtimeChunkData.front();
    kept.name = DeveloperMode() ? "[1] None" : "1";
    if (kept.controller) {
        if (const Ref<StaticSpawnWorld> spawner = kept.controller->nextChunkSpawner) {
            if (const std::optional<AssetReference> pick = PickNextRandomChunk()) {
                const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
                spawner->AddChunkWithTrigger(*pick, false,
                                             [self](const AssetReference& reference, Ref<GameObject> chunk) {
                                                 if (self)
                                                     self->AfterChunkAdded(reference, chunk, std::nullopt);
                                             });
            }
        }
    }
    if (_duration != 0 && kept.controller) {
        const Ref<GameObject> start = GameObject::Find(StartMarkerName);
        const Ref<GameObject> end = GameObject::Find(EndMarkerName);
        if (start && activeBaseManager) {
            if (const BaseManager::BaseTarget* dealer = activeBaseManager->FindTarget("Dealer");
                dealer != nullptr && dealer->vehicleSpawnPoint)
                start->transform()->SetPosition(dealer->vehicleSpawnPoint->position());
        }
        if (end && kept.controller->roadEnd) {
            const Vector3 roadEnd = kept.controller->roadEnd->position();
            const Vector3 from = start ? start->transform()->position() : Vector3::zero;
            // Projects the end from a single chunk: with the start at 0, the road end at 100 along
            // one axis and _duration 2, the marker goes to 100 + 100 * 4 = 500.
            end->transform()->SetPosition(roadEnd + (roadEnd - from) * static_cast<float>(_duration + 2));
        }
    }
    const Ref<OrientationHandler> orientation = OrientationHandler::Instance();
    const bool portrait = orientation && orientation->CurrentOrientation() == UIWindowOrientation::Portrait;
    // Inactive objects are searched too, and only the first creator that matches the screen's
    // orientation is unlocked. Without an orientation handler, the one not marked portrait is
    // taken.
    for (const Ref<GameCreator>& creator :
         FindObjectsByType<GameCreator>(FindObjectsInactive::Include, FindObjectsSortMode::None))
        if (creator && creator->portrait == portrait) {
            creator->SetRoomConfigLock(false);
            break;
        }
}

// Allowed only while the base stands alone, because later chunks already follow from the old
// theme. The choice is also saved, so the next Start reads it.
void WorldManager::ChangeNextChunkAfterBase(ChunkTheme newTheme) {
    if (realtimeChunkData.size() != 1 || !realtimeChunkData.front().controller) {
        Log::Warning(ChainTag, "Only the next chunk after the base chunk can be changed");
        return;
    }
    _theme = newTheme;
    PlayerPrefs::SetInt("Game_Theme", static_cast<int>(newTheme));
    ArmExitSpawner(realtimeChunkData.front());
}

// Places a chunk named by the caller with the caller's rotation, bypassing the random pick. The
// action runs after AfterChunkAdded, so the chunk is already aligned, but it may receive an empty
// controller if the chunk has none.
void WorldManager::SyncNextChunk(const std::string& chunkName, bool chunkRotation,
                                 std::function<void(Ref<ChunkController>)> action) {
    const Ref<ChunkListRole> list = FindInstance<ChunkListRole>();
    const std::optional<AssetReference> reference = list ? list->FindChunk(chunkName) : std::nullopt;
    if (!reference) {
        Log::Error(ChainTag, "{0}: no such chunk in the chunk list", chunkName);
        return;
    }
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder) return;
    const Ref<WorldManager> self = RefCast<WorldManager>(Ref<Component>(this));
    builder->AddSingle(
        *reference, false,
        [self, chunkRotation, action = std::move(action)](const AssetReference& ref, Ref<GameObject> chunk) {
            if (!self) return;
            self->AfterChunkAdded(ref, chunk, chunkRotation);
            if (action && chunk) action(chunk->GetComponent<ChunkController>());
        });
}

void WorldManager::Reflect(TypeBuilder<WorldManager>& type) {
    type.Base<Behaviour>()
        .Field("baseChunk", &WorldManager::baseChunk)
        .Field("baseManager", &WorldManager::baseManager)
        .Field("theme", &WorldManager::_theme)
        .Field("time", &WorldManager::_time)
        .Field("weather", &WorldManager::_weather)
        .Field("duration", &WorldManager::_duration)
        .Field("chunkIndexCounter", &WorldManager::chunkIndexCounter)
        .Method("ResetWorld", &WorldManager::ResetWorld);
}

}  // namespace Orvex
