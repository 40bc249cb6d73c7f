// The lab's reports: one line per record, "kind key=value ...", floats in their shortest exact text.
#include <map>

#include "app/toolkit/NumberOption.h"
#include "app/trafficlab/LabText.h"
#include "app/trafficlab/TrafficLab.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace TrafficLab {
namespace {

using Orvex::TrafficManager;
using Orvex::TrafficVehicleAI;

// A null reference prints as "-", so the key on the report line still has a value.
std::string ObjectName(const Ref<GameObject>& object) {
    return object ? object->name() : std::string("-");
}

// The template name of a catalogue entry ("Traffic/CompactCar" gives "CompactCar").
std::string AssetName(const AssetReference& reference) {
    // The GUID stands in when the reference has no path.
    const std::string path = reference.Path().value_or(reference.AssetGUID());
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Position and heading appear only while a player manages the traffic, so a reader of this line
// has to find values by key and not by their place in the line.
void Lab::State() {
    if (!manager) return;
    const Ref<Orvex::PlayerInTraffic> managing = manager->managingTrafficPlayer;
    out << "state ready=" << Flag(manager->trafficReady)
        << " initialised=" << Flag(manager->vehiclesInitialized)
        << " managing=" << (managing ? managing->gameObject()->name() : std::string("-"));
    if (managing) {
        const Ref<Transform> truck = managing->transform();
        out << " position=" << Text(truck->position()) << " heading=" << Text(truck->eulerAngles().y);
    }
    out << " maximum=" << manager->trafficSpawning.maxVehicles
        << " enabled=" << manager->totalEnabledTrafficVehicles
        << " disabled=" << manager->disabledTrafficVehicles.size()
        << " pooled=" << manager->spawnedTrafficVehicles.size()
        << " static=" << manager->spawnedStaticTrafficVehicles.size()
        << " spawnable=" << manager->spawnableRoads.size() << " respawn=" << manager->respawnRoads.size()
        << " players=" << manager->trafficPlayers.size() << "\n";
}

// Prints one line per entry of each category, first from the vehicle table and then from the
// trailer table. Within a record the lists run in parallel: entry k has its index, its weight and
// its number of copies. The index points into the builder's asset list for the same category.
void Lab::Pool() {
    if (!manager) return;
    const Ref<Orvex::TrafficVehiclesBuilder> builder = Orvex::TrafficVehiclesBuilder::Instance();
    const auto list = [&](const char* kind, auto& table) {
        for (const auto& [category, record] : table) {
            const auto* assets = builder ? builder->buildedAssets.Find(category) : nullptr;
            for (std::size_t k = 0; k < record.indices.size(); ++k) {
                const int index = record.indices[k];
                std::string name = "-";
                // Without a builder, a list for the category or an index within that list, the
                // name stays "-" and the entry is still printed.
                if (assets != nullptr && index >= 0 && index < int(assets->size()))
                    name = AssetName((*assets)[std::size_t(index)].assetReference);
                int decals = 0;
                // The decal count is read from a spawned copy, not from the template: the first
                // driver whose object is named after the asset plus "(Clone)". An entry with no
                // such copy reports 0, which does not say that the template has no decals.
                for (const Ref<TrafficVehicleAI>& driver : manager->spawnedTrafficVehicleAIs)
                    if (driver && driver->gameObject()->name() == name + "(Clone)") {
                        decals = int(driver->aiDecalsAndPaints.decalsAndPaints.Count());
                        break;
                    }
                // The possibilities list must be at least as long as the indices list, while the
                // spawned list may be shorter; an entry beyond its end counts as 0 copies.
                out << kind << " asset=" << name << " category=" << CategoryName(category)
                    << " index=" << index << " weight=" << Text(record.possibilities[k])
                    << " copies=" << (k < record.spawned.size() ? record.spawned[k] : 0)
                    << " decals=" << decals << "\n";
            }
        }
    };
    list("pool", manager->trafficVehicles);
    list("trailer", manager->trafficTrailers);
}

void Lab::Vehicles() {
    if (!manager) return;
    for (std::size_t i = 0; i < manager->spawnedTrafficVehicleAIs.size(); ++i) {
        const Ref<TrafficVehicleAI> driver = manager->spawnedTrafficVehicleAIs[i];
        if (!driver) {
            // A driver that is gone keeps its line, so the index still matches the position in the
            // manager's list.
            out << "vehicle index=" << i << " name=-\n";
            continue;
        }
        // A living driver may lack a follower, a spline or a container. Each falls back to 0 or
        // "-", so the line has the same keys either way.
        const Ref<Splines::SplineFollower> follower = driver->splineController;
        const Ref<Splines::Spline> spline = follower ? follower->spline() : Ref<Splines::Spline>();
        // The lane is the container's local x, the same value that Lab::Place sets from its lane
        // argument.
        const Vector3 lane =
            driver->vehicleContainer ? driver->vehicleContainer->localPosition() : Vector3::zero;
        out << "vehicle index=" << i << " name=" << driver->gameObject()->name()
            << " category=" << CategoryName(driver->aiConfig.category)
            << " active=" << Flag(driver->gameObject()->activeSelf())
            << " road=" << (spline ? spline->gameObject()->name() : std::string("-"))
            << " distance=" << Text(follower ? follower->absolutePosition() : 0.0f)
            << " position=" << Text(driver->transform()->position()) << " lane=" << Text(lane.x)
            << " speed=" << Text(follower ? follower->speed() : 0.0f)
            << " decal=" << ObjectName(driver->aiState.selectedDecal)
            << " colour=" << Text(driver->aiState.selectedPaint)
            << " excluded=" << (driver->vehicleCollider ? driver->vehicleCollider->excludeLayers().value : 0)
            << "\n";
    }
}

// Prints each connection as its spline objects' names with point indices, such as
// "points=A:0,B:3".
void Lab::Connections() {
    if (!manager) return;
    int index = 0;
    for (const Ref<Splines::SplineConnection>& connection : manager->groupConnection()) {
        // The index is advanced before the null test, so a missing connection uses up its number
        // and later ones keep theirs.
        out << "connection index=" << index++ << " points=";
        if (!connection) {
            out << "-\n";
            continue;
        }
        bool first = true;
        for (const Ref<Splines::SplineControlPoint>& point : connection->ControlPoints()) {
            if (!point) continue;
            const Ref<Splines::Spline> spline = point->spline();
            out << (first ? "" : ",") << (spline ? spline->gameObject()->name() : std::string("-")) << ":"
                << point->Index();
            // Cleared only once a point has been printed, so null points skipped at the front
            // leave no leading comma.
            first = false;
        }
        out << "\n";
    }
}

// The weighted road choice of an activation made N times for a vehicle of the category: the
// first road of each list that the category may use. The engine's random state is put back, so
// the report changes nothing that follows.
Result<void> Lab::RoadChoice(const Args& step) {
    if (!manager) return Fail("the traffic manager is gone");
    const auto category = CategoryOf(step[1]);
    if (!category) return Fail("no vehicle category \"" + step[1] + "\"");
    // The upper limit keeps the count within an int, so the cast is exact.
    const int times = int(NumberOption::Whole("N", step[2], 0, 100000000).Value());
    const Random::State saved = Random::GetState();
    std::map<int, int> picks;
    int none = 0;
    for (int t = 0; t < times; ++t) {
        bool found = false;
        // One weighted list is drawn per trial, and the trial ends at its first permitted road.
        // Each trial thus adds one to a single road or to none, and the sums match: N = 10 may
        // give picks of 7 and 2 with none=1.
        for (const int r : manager->WeightedRoadList()) {
            const Ref<Orvex::TrafficRoad>& road = manager->spawnableRoads[std::size_t(r)];
            if (road && road->Allows(*category)) {
                ++picks[r];
                found = true;
                break;
            }
        }
        if (!found) ++none;
    }
    Random::SetState(saved);
    // Goes through the roads and not the map, so a road that was never picked still gets its line;
    // picks[] supplies 0 for it.
    for (std::size_t r = 0; r < manager->spawnableRoads.size(); ++r) {
        const Ref<Orvex::TrafficRoad>& road = manager->spawnableRoads[r];
        out << "road-choice road=" << (road ? road->gameObject()->name() : std::string("-")) << " index=" << r
            << " picks=" << picks[int(r)] << "\n";
    }
    out << "road-choice none=" << none << "\n";
    return Result<void>::Success();
}

void Lab::ListenToEvents() {
    if (!manager) return;
    Orvex::VehicleEventsClass& events = manager->vehicleEvents;
    // The listeners capture the pointer to the counts and not the Lab, so they and Events work on
    // one map. Adding 0 creates the entry at once, which makes an event that never fires show up
    // as 0 in the report.
    const auto count = [counts = eventCounts](const char* name) {
        (*counts)[name] += 0;
        // The parameter pack lets the same lambda serve events with different arguments, which it
        // ignores. The name is kept as a bare pointer, so it must outlive the listener, as the
        // string literals below do.
        return [counts, name](auto&&...) { ++(*counts)[name]; };
    };
    events.onCreate.Create().AddListener(count("onCreate"));
    events.onDestroy.Create().AddListener(count("onDestroy"));
    events.onEnable.Create().AddListener(count("onEnable"));
    events.onDisable.Create().AddListener(count("onDisable"));
    events.onRoadChanged.Create().AddListener(count("onRoadChanged"));
    events.onLaneChanged.Create().AddListener(count("onLaneChanged"));
    events.onSpeedChanged.Create().AddListener(count("onSpeedChanged"));
    events.onCrashed.Create().AddListener(count("onCrashed"));
    events.onBrakeChanged.Create().AddListener(count("onBrakeChanged"));
    events.onSignalingChanged.Create().AddListener(count("onSignalingChanged"));
    events.onHornAlert.Create().AddListener(count("onHornAlert"));
    events.onFlashAlert.Create().AddListener(count("onFlashAlert"));
    events.onCustomizationChanged.Create().AddListener(count("onCustomizationChanged"));
}

// Reports and resets together, so each call covers the time since the previous one: three
// creations print onCreate=3, and a second call straight after prints onCreate=0.
void Lab::Events() {
    out << "events";
    // Taken by reference so that the reset reaches the map. The entries are zeroed and not erased,
    // which keeps the same names on every report.
    for (auto& [name, count] : *eventCounts) {
        out << " " << name << "=" << count;
        count = 0;
    }
    out << "\n";
}

}  // namespace TrafficLab
