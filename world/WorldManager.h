#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/RandomGenerator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "game/Enums.h"
#include "game/RoadChainRole.h"
#include "world/ThemeData.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Orvex {

class BaseManager;
class ChunkController;

// The road of a run: a chain of chunks from a base (the depot) through chunks of the run's theme,
// ending, on a limited route, with a second base. Places each chunk so its entry meets the previous
// exit, arms the new chunk's exit spawner with the next pick, keeps the chain's records and moves
// the route markers. All its draws come from its own generator, so the road does not depend on
// what else draws from the shared one.
class WorldManager : public Behaviour, public SceneSingleton<WorldManager>, public RoadChainRole {
public:
    using ChunkTheme = Enums::ChunkTheme;
    static constexpr const char* StartMarkerName = "POSITION_TRACKER_START";
    static constexpr const char* EndMarkerName = "POSITION_TRACKER_END";
    static constexpr const char* BaseRoadName = "TrafficLane*031";
    static constexpr int BaseRoadOffset = 46;
    // On a lone drive, chunks older than this many records behind the newest are released.
    static constexpr int LoadedChunkWindow = 3;

    struct RealtimeChunkData {
        std::string name;
        Ref<ChunkController> controller;
        bool rotated = false;
        AssetReference reference;
        // Still loaded (not released by the window or a spawner).
        bool released = false;
    };

    AssetReference baseChunk;
    AssetReference baseManager;  // the depot logic template placed in every base chunk
    ChunkTheme _theme = ChunkTheme::None;
    Enums::Time _time = Enums::Time::Realistic;
    Enums::Weather _weather = Enums::Weather::Realistic;
    int _duration = 0;
    std::vector<RealtimeChunkData> realtimeChunkData;
    int chunkIndexCounter = 0;
    std::optional<ThemeData> selectedThemeData;
    Ref<BaseManager> activeBaseManager;
    std::uint32_t chainSeed = 0;

    // RoadChainRole
    ChunkTheme theme() const override { return _theme; }
    void SetTheme(ChunkTheme value) { _theme = value; }
    Enums::Time time() const override { return _time; }
    void SetTime(Enums::Time value) override { _time = value; }
    Enums::Weather weather() const override { return _weather; }
    void SetWeather(Enums::Weather value) override { _weather = value; }
    int duration() const override { return _duration; }
    void SetDuration(int value) override { _duration = value; }
    void ResetWorld() override;
    void ChangeNextChunkAfterBase(ChunkTheme newTheme) override;
    void UpdateSky(bool reset) override;
    Ref<Object> FirstChunk() const override;

    // Seeds the chain's generator (0 takes the system's random source); the seed is kept.
    void Seed(std::uint32_t seed);
    RandomGenerator& generator() { return random; }

    void InitializeWorld();
    void AddChunk(bool synchronous);
    // The next chunk to place; empty (after one error) when the registry cannot give one.
    std::optional<AssetReference> PickNextRandomChunk();
    void AfterChunkAdded(const AssetReference& reference, Ref<GameObject> chunk,
                         std::optional<bool> forceRotation);
    void SyncNextChunk(const std::string& chunkName, bool chunkRotation,
                       std::function<void(Ref<ChunkController>)> action);
    // The run options from the preferences, to the sky and the traffic.
    void ApplyRunOptions();
    // How many chunks of the chain are loaded now.
    int LoadedChunkCount() const;

    static void Reflect(TypeBuilder<WorldManager>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ArmExitSpawner(const RealtimeChunkData& record);
    void Align(const Ref<GameObject>& chunk, const RealtimeChunkData& record,
               const RealtimeChunkData* previous);
    void MoveMarkers(const RealtimeChunkData& record, bool first);
    void SetUpBase(const Ref<GameObject>& chunk, bool start);
    void ReleaseBehind();
    void ReleaseRecord(RealtimeChunkData& record);
    Coroutine UpdateSkyRoutine(bool reset);
    std::string DisplayName(const RealtimeChunkData& record) const;
    bool DeveloperMode() const;

    RandomGenerator random;
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
