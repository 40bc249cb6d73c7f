// The lab's steps on the manager, its roads, the player truck and the camera.
#include <algorithm>

#include "app/toolkit/InputFile.h"
#include "app/toolkit/NumberOption.h"
#include "app/trafficlab/LabFields.h"
#include "app/trafficlab/TrafficLab.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineRenderer.h"
#include "game/GameManager.h"
#include "game/TruckRole.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"

namespace TrafficLab {
namespace {

constexpr const char* SpareTruck = "Vehicle/Truck/Scania/RT-Legend/Truck";
constexpr std::uintmax_t MaxTemplateBytes = 16u << 20;

Vector3 VectorOf(const std::string& text) {
    return NumberOption::Vector("X,Y,Z", text).Value();
}

bool IsVector(const std::string& text) {
    return text.find(',') != std::string::npos;
}

}  // namespace

// The template is built and handed over as a placed chunk hands its roads: each road spawnable
// unless "nospawn", a road running from its start to its end also a respawn road with its line
// shown, and every spline end offered for joining.
Result<void> Lab::Roads(const Args& step) {
    if (!manager) return Fail("the traffic manager is gone");
    const Result<std::string> text = InputFile::Read(step[1], MaxTemplateBytes);
    if (!text) return Fail(text.Error());
    const Json tree = Json::parse(text.Value(), nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return Fail(step[1] + ": not a JSON object tree");
    Vector3 at;
    float yaw = 0.0f;
    bool spawnable = true;
    for (std::size_t i = 2; i < step.size(); ++i) {
        if (step[i] == "nospawn") {
            spawnable = false;
        } else if (IsVector(step[i])) {
            at = VectorOf(step[i]);
        } else {
            yaw = Invariant::ParseFloat(step[i]).value_or(0.0f);
        }
    }
    const Ref<GameObject> root = InstantiateTemplate(tree, step[1]);
    if (!root) return Fail(step[1] + ": the template could not be built");
    // Named as in its file, so that the steps reach its objects by the paths written there.
    if (tree.contains("name") && tree["name"].is_string()) root->SetName(tree["name"].get<std::string>());
    root->transform()->SetPositionAndRotation(at, Quaternion::Euler(0.0f, yaw, 0.0f));
    placedRoads.push_back(root);
    std::vector<Ref<Splines::SplineControlPoint>> ends;
    int count = 0;
    for (const Ref<Orvex::TrafficRoad>& road : root->GetComponentsInChildren<Orvex::TrafficRoad>(true)) {
        ++count;
        if (spawnable) manager->AddSpawnableRoad(road);
        const bool alongTravel = road->orientation == Orvex::TrafficRoad::RoadOrientation::StartToEnd;
        if (road->navigationLine) road->navigationLine->SetEnabled(alongTravel);
        if (alongTravel) manager->AddRespawnRoad(road);
        if (!road->spline) continue;
        const auto& points = road->spline->ControlPoints();
        if (points.empty()) continue;
        ends.push_back(points.front());
        if (points.size() > 1) ends.push_back(points.back());
    }
    if (count == 0) return Fail(step[1] + ": the template holds no traffic road");
    manager->AddTrafficRoadConnections(ends);
    out << "roads file=" << step[1] << " roads=" << count << " spawnable=" << (spawnable ? 1 : 0) << "\n";
    return Result<void>::Success();
}

Result<void> Lab::ClearRoads() {
    if (!manager) return Fail("the traffic manager is gone");
    manager->spawnableRoads.clear();
    manager->respawnRoads.clear();
    return Result<void>::Success();
}

// The scene's current truck (or a spare one when it has none) held still where the step puts it,
// its marker managing the traffic.
Result<void> Lab::Player(const Args& step) {
    if (!manager) return Fail("the traffic manager is gone");
    Ref<GameObject> truck;
    if (const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance(); game && game->currentPlayer)
        truck = RefCast<Component>(game->currentPlayer)->gameObject();
    if (!truck) truck = AssetSystem::Instantiate(SpareTruck);
    if (!truck) return Fail(std::string("no truck (the template \"") + SpareTruck + "\" did not load)");
    if (const Ref<Orvex::TruckRole> role = truck->GetComponent<Orvex::TruckRole>()) {
        role->SetVehiclePhysicsPaused(true);
        role->SetDisableAutoRespawn(true);
    }
    for (const Ref<Physics::Rigidbody>& body : truck->GetComponentsInChildren<Physics::Rigidbody>(true))
        body->SetIsKinematic(true);
    player = truck->GetComponent<Orvex::PlayerInTraffic>();
    if (!player) player = truck->AddComponent<Orvex::PlayerInTraffic>();
    const float yaw = step.size() > 2 ? Invariant::ParseFloat(step[2]).value_or(0.0f) : 0.0f;
    truck->transform()->SetPositionAndRotation(VectorOf(step[1]), Quaternion::Euler(0.0f, yaw, 0.0f));
    manager->SetManagingPlayer(player);
    return Result<void>::Success();
}

Result<void> Lab::Set(const Args& step) {
    if (!manager) return Fail("the traffic manager is gone");
    return LabFields::Set(*manager, step[1], step[2]);
}

// The lab's own camera, drawn instead of the scene's (whose rig follows the truck), so that the pose
// holds frame after frame.
Result<void> Lab::Camera(const Args& step) {
    const Vector3 from = VectorOf(step[1]), at = VectorOf(step[2]);
    if ((at - from).SqrMagnitude() == 0.0f) return Fail("FROM and AT are the same point");
    Ref<::Camera> camera = labCamera;
    if (!camera) {
        float depth = 0.0f;
        for (const Ref<::Camera>& other : ::Camera::allCameras()) {
            depth = std::max(depth, other->depth);
            other->SetEnabled(false);
        }
        const Ref<GameObject> object = GameObject::Create("Lab Camera");
        object->SetTag("MainCamera");
        camera = labCamera = object->AddComponent<::Camera>();
        camera->depth = depth + 1.0f;
    }
    camera->transform()->SetPositionAndRotation(from, Quaternion::LookRotation(at - from));
    out << "camera at=" << Invariant::ToString(from.x) << "," << Invariant::ToString(from.y) << ","
        << Invariant::ToString(from.z) << "\n";
    return Result<void>::Success();
}

}  // namespace TrafficLab
