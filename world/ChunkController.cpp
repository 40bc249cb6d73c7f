/*
 * Registers a chunk's roads with the traffic at the end of a frame and takes them out again when
 * the chunk is destroyed. Initialize only picks who runs the coroutine; the hand-over happens
 * after the wait, so it sees the values of `rotated` and `roads` as they stand by then.
 */
#include "world/ChunkController.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineRenderer.h"
#include "world/StaticSpawnWorld.h"
#include "world/TrafficRoadRole.h"
#include "world/WorldBuilder.h"
#include "world/WorldTrafficRole.h"

namespace Orvex {

void ChunkController::Initialize() {
    // Run on the builder when there is one, so a chunk moved about this frame still initialises.
    if (const Ref<WorldBuilder> builder = WorldBuilder::Instance();
        builder && builder->isActiveAndEnabled()) {
        builder->StartCoroutine(InitializeAtEndOfFrame());
    } else if (isActiveAndEnabled()) {
        // Without an active builder the chunk has to be active itself; if neither is, no hand-over
        // is started.
        StartCoroutine(InitializeAtEndOfFrame());
    }
}

Coroutine ChunkController::InitializeAtEndOfFrame() {
    co_await WaitForEndOfFrame{};
    HandRoadsToTraffic();
}

void ChunkController::HandRoadsToTraffic() {
    const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>();
    if (traffic) traffic->AddTrafficRoadConnections(intersectingSegments);
    for (const RoadData& data : roads) {
        if (!data.road) continue;
        const Ref<Splines::SplineRenderer> line = data.road->navigation();
        // Switched off for each road first, and back on below only for those that run along the
        // direction of travel. This happens even when there is no traffic object.
        if (line) line->SetEnabled(false);
        if (data.spawnable && traffic) traffic->AddSpawnableRoad(data.road);
        const int orientation = data.road->roadOrientation();
        // Rotation swaps the chunk's ends, so it also swaps which orientation matches: a
        // StartToEnd road qualifies in an unrotated chunk, an EndToStart road in a rotated one.
        // Any other orientation value never qualifies.
        const bool alongTravel = (orientation == TrafficRoadRole::StartToEnd && !rotated) ||
                                 (orientation == TrafficRoadRole::EndToStart && rotated);
        if (!alongTravel) continue;
        if (traffic) traffic->AddRespawnRoad(data.road);
        if (line) line->SetEnabled(true);
    }
}

void ChunkController::OnDestroy() {
    // Comes before the early return, so the chunk is forgotten even when no traffic object exists.
    StaticSpawnWorld::ForgetChunk(GetInstanceID());
    const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>();
    if (!traffic) return;
    for (const RoadData& data : roads) {
        if (!data.road) continue;
        // Both removals are made without checking `spawnable` or the orientation that decided the
        // hand-over.
        traffic->RemoveSpawnableRoad(data.road);
        traffic->RemoveRespawnRoad(data.road);
    }
}

void ChunkController::RoadData::Reflect(TypeBuilder<RoadData>& type) {
    type.Field("road", &RoadData::road).Field("spawnable", &RoadData::spawnable);
}

void ChunkController::Reflect(TypeBuilder<ChunkController>& type) {
    type.Base<Behaviour>()
        .Field("previousChunkSpawner", &ChunkController::previousChunkSpawner)
        .Field("nextChunkSpawner", &ChunkController::nextChunkSpawner)
        .Field("sectorPositions", &ChunkController::sectorPositions)
        .Field("sectorRotations", &ChunkController::sectorRotations)
        .Field("sectorSpawners", &ChunkController::sectorSpawners)
        .Field("rotated", &ChunkController::rotated)
        .Field("roadStart", &ChunkController::roadStart)
        .Field("roadEnd", &ChunkController::roadEnd)
        .Field("primaryTheme", &ChunkController::primaryTheme)
        .Field("secondaryTheme", &ChunkController::secondaryTheme)
        .Field("intersectingSegments", &ChunkController::intersectingSegments)
        .Field("roads", &ChunkController::roads);
}

}  // namespace Orvex
