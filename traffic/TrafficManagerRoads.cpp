// The road registry of TrafficManager and the joining of road ends into spline connections.
#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineManager.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"

namespace Orvex {
namespace {

using Point = Ref<Splines::SplineControlPoint>;

// A linear scan. It runs for each nearby point against the groups, so the cost of joining roads
// grows with the number of known points.
bool Holds(const std::vector<Point>& list, const Point& point) {
    return std::ranges::find(list, point) != list.end();
}

}  // namespace

// Works end by end: it collects the known points near the offered one, then either extends the
// first group that already holds one of them or starts a new group. allSegments, groups and
// groupConnections outlast the call, so later roads can join earlier connections.
void TrafficManager::AddTrafficRoadConnections(const std::vector<Point>& checkSegments) {
    // Null entries must go first, because the distance test below dereferences every listed point.
    std::erase_if(allSegments, [](const Point& point) { return !point; });
    // A point offered again is listed once, so a lone end offered twice never pairs with itself.
    for (const Point& point : checkSegments)
        if (point && !Holds(allSegments, point)) allSegments.push_back(point);

    const float radius = trafficConfig.autoRoadConnectionRadius;
    for (const Point& segment : checkSegments) {
        if (!segment) continue;
        // The offered point is itself in allSegments, so with a non-zero radius it finds itself at
        // distance zero. The comparison is strict and squared: with a radius of 5, ends 4.9 apart
        // match (24.01 < 25) and ends exactly 5 apart do not.
        const Vector3 place = segment->transform()->position();
        connectionSegments.clear();
        for (const Point& other : allSegments)
            if ((other->transform()->position() - place).SqrMagnitude() < radius * radius)
                connectionSegments.push_back(other);

        const auto group = std::ranges::find_if(groups, [&](const std::vector<Point>& members) {
            return std::ranges::any_of(connectionSegments, [&](const Point& p) { return Holds(members, p); });
        });
        if (group != groups.end()) {
            // groups[i] lists the members of groupConnections[i], so one index serves both lists.
            const std::size_t at = std::size_t(group - groups.begin());
            currentRoadConnection = groupConnections[at];
            if (!currentRoadConnection) continue;
            for (const Point& point : connectionSegments) {
                if (Holds(groups[at], point)) continue;
                // The connection refuses a second point of one spline and takes a point from
                // another connection; the groups follow what it decided.
                if (!currentRoadConnection->AddControlPoint(point)) continue;
                // Erasing the point everywhere before adding it keeps it in one group at most. A
                // group emptied this way stays in the list, since removing it would shift the
                // indices shared with groupConnections.
                for (std::vector<Point>& members : groups) std::erase(members, point);
                groups[at].push_back(point);
            }
            continue;
        }
        // A single entry is the end itself with no neighbour, so there is nothing to join yet; it
        // stays in allSegments for later calls.
        if (connectionSegments.size() < 2) continue;
        const Ref<Splines::SplineManager> splines = Splines::SplineManager::GetOrCreate();
        const Ref<GameObject> object =
            GameObject::Create("Connection", splines ? splines->transform() : Ref<Transform>());
        currentRoadConnection = object->AddComponent<Splines::SplineConnection>();
        std::vector<Point> members;
        // No existing group held a nearby point, so nothing has to be erased from other groups
        // here. Only accepted points become members.
        for (const Point& point : connectionSegments)
            if (currentRoadConnection->AddControlPoint(point)) members.push_back(point);
        groupConnections.push_back(currentRoadConnection);
        groups.push_back(std::move(members));
    }
}

namespace {

Ref<TrafficRoad> AsRoad(const Ref<TrafficRoadRole>& road) {
    return RefCast<TrafficRoad>(road);
}

}  // namespace

void TrafficManager::AddSpawnableRoad(Ref<TrafficRoadRole> road) {
    if (const Ref<TrafficRoad> traffic = AsRoad(road)) spawnableRoads.push_back(traffic);
}

// Adding does not check for duplicates, but this erases every equal entry, so one removal undoes
// two additions of the same road.
void TrafficManager::RemoveSpawnableRoad(Ref<TrafficRoadRole> road) {
    std::erase(spawnableRoads, AsRoad(road));
}

void TrafficManager::AddRespawnRoad(Ref<TrafficRoadRole> road) {
    if (const Ref<TrafficRoad> traffic = AsRoad(road)) respawnRoads.push_back(traffic);
}

void TrafficManager::RemoveRespawnRoad(Ref<TrafficRoadRole> road) {
    std::erase(respawnRoads, AsRoad(road));
}

void TrafficManager::RemoveMissingRoads() {
    std::erase_if(spawnableRoads, [](const Ref<TrafficRoad>& road) { return !road; });
}

}  // namespace Orvex
