#pragma once
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"
#include "game/Enums.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Splines {
class SplineControlPoint;
}

namespace Orvex {

class StaticSpawnWorld;
class TrafficRoadRole;

// The root of a road chunk: its two road ends with their chunk spawners, its themes, the local
// poses of its sectors, the control points joined to the neighbours' roads, and its traffic roads.
class ChunkController : public Behaviour {
public:
    struct RoadData {
        Ref<TrafficRoadRole> road;
        bool spawnable = false;
        static void Reflect(TypeBuilder<RoadData>& type);
    };

    Ref<StaticSpawnWorld> previousChunkSpawner;
    Ref<StaticSpawnWorld> nextChunkSpawner;
    SerializableDictionary<std::string, Vector3> sectorPositions;
    SerializableDictionary<std::string, Quaternion> sectorRotations;
    std::vector<Ref<StaticSpawnWorld>> sectorSpawners;
    bool rotated = false;
    Ref<Transform> roadStart;
    Ref<Transform> roadEnd;
    Enums::ChunkTheme primaryTheme = Enums::ChunkTheme::None;
    Enums::ChunkTheme secondaryTheme = Enums::ChunkTheme::None;
    std::vector<Ref<Splines::SplineControlPoint>> intersectingSegments;
    std::vector<RoadData> roads;

    // Hands the roads to the traffic at the end of the current frame.
    void Initialize();

    // The road end driven from, the one driven to, and the spawners there.
    Ref<Transform> entry() const { return rotated ? roadEnd : roadStart; }
    Ref<Transform> exit() const { return rotated ? roadStart : roadEnd; }
    Enums::ChunkTheme entryTheme() const { return rotated ? secondaryTheme : primaryTheme; }
    Enums::ChunkTheme exitTheme() const { return rotated ? primaryTheme : secondaryTheme; }
    Ref<StaticSpawnWorld> exitSpawner() const { return rotated ? previousChunkSpawner : nextChunkSpawner; }
    Ref<StaticSpawnWorld> entrySpawner() const { return rotated ? nextChunkSpawner : previousChunkSpawner; }

    static void Reflect(TypeBuilder<ChunkController>& type);

protected:
    void OnDestroy() override;

private:
    Coroutine InitializeAtEndOfFrame();
    void HandRoadsToTraffic();
};

}  // namespace Orvex
