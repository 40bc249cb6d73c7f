/*
 * Puts a truck back in place after it has fallen or has been driven the wrong way for too long.
 * SearchRespawnPoint keeps the nearest road point and heading, CheckWrongDirection and CheckFall
 * compare the truck with them, and RecoverVehicle picks the target and hands it to Reposition,
 * whose coroutine does the move. Trigger areas change this path: one kind replaces the road point
 * with its own set of points, the other stops the search. The search has to run before the checks,
 * or they have no current road point to compare with.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/TireMarksRenderer.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/Utils.h"
#include "game/GameManager.h"
#include "game/TrafficRole.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

constexpr float RecoverLift = 1.6f;              // metres above the point
// Squared, so no root is needed: 2.0 means about 1.41 units.
constexpr float OccupiedSquaredDistance = 2.0f;  // another truck this close takes the point

const char* const MarkRendererPaths[] = {"Game Manager/Ground Materials/Skidmarks Renderer",
                                         "Game Manager/Ground Materials/Offroad Trails Renderer",
                                         "Game Manager/Ground Materials/Sand Marks Renderer"};

Ref<VehiclePhysics::TireMarksRenderer> FindMarks(const char* path) {
    const Ref<GameObject> object = GameObject::Find(path);
    return object ? object->GetComponent<VehiclePhysics::TireMarksRenderer>()
                  : Ref<VehiclePhysics::TireMarksRenderer>();
}

// The angle between two rotations in degrees, 0 when they are all but equal.
float RotationAngle(Quaternion a, Quaternion b) {
    // The absolute value is taken because q and -q are the same rotation. For a quarter turn the
    // dot is about 0.707, its arc cosine 45 degrees, and doubling gives 90.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // This cuts off angles below about 0.16 degrees.
    if (dot > 0.999999f) return 0.0f;
    return 2.0f * std::acos(std::min(dot, 1.0f)) * Mathf::Rad2Deg;
}

// The arguments are taken by value because the coroutine goes on after its caller has returned.
// Both vehicles are switched off, moved and stopped, and are switched on again only after the end
// of the frame. The callback runs even when the target is gone.
Coroutine RepositionRoutine(Ref<VehicleController> target, Vector3 position, Quaternion rotation,
                            bool ignoreTrailer, std::function<void()> callback) {
    Ref<VehiclePhysics::Vehicle> trailerVehicle;
    if (target) {
        if (target->vehicleController) target->vehicleController->SetEnabled(false);
        const Ref<TrailerController> trailer = target->trailerController;
        if (trailer) trailerVehicle = trailer->vehicleController;
        if (trailerVehicle) trailerVehicle->SetEnabled(false);
        target->transform()->SetPositionAndRotation(position, rotation);
        // The anchor is read after the truck has moved, so an anchor that rides with the truck
        // gives the new place. With ignoreTrailer the trailer is not placed, but its vehicle is
        // still paused and its velocity cleared.
        if (trailer && !ignoreTrailer && target->trailerAnchor)
            trailer->transform()->SetPositionAndRotation(target->trailerAnchor->position(),
                                                         target->trailerAnchor->rotation());
        // Hands the new transforms to the physics engine at once, so it does not go on working
        // with the old poses.
        Physics::SyncTransforms();
        for (const Ref<Physics::Rigidbody>& body :
             {target->body, trailer ? trailer->body : Ref<Physics::Rigidbody>()}) {
            if (!body) continue;
            (void)body->SetVelocity(Vector3());
            (void)body->SetAngularVelocity(Vector3());
        }
    }
    co_await WaitForEndOfFrame{};
    // Either may have been destroyed in between: what is left is enabled again.
    if (target && target->vehicleController) target->vehicleController->SetEnabled(true);
    if (trailerVehicle) trailerVehicle->SetEnabled(true);
    if (callback) callback();
}

}  // namespace

void VehicleController::SearchRespawnPoint() {
    if (!overridenSpawnPositions.empty()) return;
    TrafficRole* const roads = traffic.Get().Get();
    if (!roads) return;
    // Holds a squared distance, and is reset for each search so that an older, nearer result
    // cannot block the roads.
    closestPointDistance = FLT_MAX;
    // Inside a no-spawn area the last point found is kept.
    if (vehicleInsideNoRespawnArea) return;
    const Vector3 here = transform()->position();
    Splines::Spline* closestRoad = nullptr;
    float closestAlong = 0.0f;
    for (const Ref<Splines::Spline>& road : roads->playerRespawnRoads()) {
        if (!road) continue;
        const Splines::SplineProjection nearest = road->GetNearestPoint(here);
        const float distance = (nearest.position - here).SqrMagnitude();
        if (distance >= closestPointDistance) continue;
        closestPointDistance = distance;
        closestPointPosition = nearest.position;
        closestRoad = road.Get();
        closestAlong = nearest.distance;
    }
    // Only the winner's heading is needed: reading it per better road cost as much as the search.
    if (closestRoad) closestPointRotation = closestRoad->GetRotationAtDistance(closestAlong);
}

void VehicleController::CheckWrongDirection() {
    const Ref<GameManager> manager = gameManager.Get();
    if (manager && manager->developerMode && manager->disableAutoRespawn) return;
    // Speed is cut to two decimals before the comparison, so 5.019 counts as 5.01. Time spent at
    // or below the limit is not added, but it does not clear what has been gathered either.
    if (std::floor(speedInKphValue * 100.0f) / 100.0f > WRONG_DIRECTION_SPEED)
        wrongDirectionTime += Time::deltaTime();
    if (disableAutoRespawn || wrongDirectionTime < 1.0f) return;
    wrongDirectionTime = 0.0f;
    if (RotationAngle(transform()->rotation(), closestPointRotation) <= WRONG_DIRECTION_ANGLE) {
        resetDirectionTime = 0;
    } else {
        ++resetDirectionTime;
        // There is one check for about each second of driving above the limit. Wrong-way checks 1
        // to 11 each set a text; the twelfth recovers the truck and starts the count again. One
        // check in the right direction clears it.
        if (resetDirectionTime < 12) {
            if (manager && manager->wrongDirectionText) {
                const auto text = wrongDirectionGUID.find(std::min(resetDirectionTime, 11));
                manager->wrongDirectionText->SetText(text != wrongDirectionGUID.end() ? text->second : "");
            }
        } else {
            RecoverVehicle();
            resetDirectionTime = 0;
        }
    }
    // Runs after the count has changed, so the panel is hidden in the same call as a recovery.
    if (manager && manager->wrongDirectionText)
        if (const Ref<Transform> panel = manager->wrongDirectionText->transform()->parent())
            panel->gameObject()->SetActive(resetDirectionTime != 0);
}

void VehicleController::CheckFall() {
    const Ref<GameManager> manager = gameManager.Get();
    const float limit = manager ? manager->autoRespawnFallDistance : 50.0f;
    const float y = transform()->position().y;
    // Only the first override point's height is compared, and the road point is not used while
    // override points exist. With a limit of 50 and a point at height 10, recovery starts below
    // -40 or above 60.
    if (!overridenSpawnPositions.empty()) {
        if (overridenSpawnPositions.front() &&
            std::fabs(y - overridenSpawnPositions.front()->position().y) > limit)
            RecoverVehicle();
        return;
    }
    if (closestPointPosition && std::fabs(y - closestPointPosition->y) > limit) RecoverVehicle();
}

void VehicleController::RecoverVehicle() {
    const Ref<TrafficRole> trafficRole = traffic.Get();
    std::vector<Ref<Transform>> points;
    for (const Ref<Transform>& point : overridenSpawnPositions)
        if (point) points.push_back(point);
    if (!points.empty()) {
        // Shuffling makes the first free point found below a random one.
        Utils::Shuffle(points);
        std::vector<Vector3> others;
        if (trafficRole)
            for (const Ref<TrafficPlayerRole>& player : trafficRole->players()) {
                const Ref<Component> marker = RefCast<Component>(player);
                // The truck itself is left out, or its own position could block a point.
                if (marker && marker->gameObject()->activeInHierarchy() && marker->transform() != transform())
                    others.push_back(marker->transform()->position());
            }
        // Used when every point is taken.
        Ref<Transform> chosen = points.back();
        for (const Ref<Transform>& point : points) {
            const bool taken = std::any_of(others.begin(), others.end(), [&](Vector3 other) {
                return (other - point->position()).SqrMagnitude() < OccupiedSquaredDistance;
            });
            if (!taken) {
                chosen = point;
                break;
            }
        }
        Reposition(Ref<VehicleController>(this), chosen->position() + Vector3::up * RecoverLift,
                   chosen->rotation(), false, nullptr);
    } else if (closestPointPosition) {
        if (trafficRole)
            trafficRole->ResetTrafficInRadius(*closestPointPosition, trafficDespawnRadiusAtRecover);
        Reposition(Ref<VehicleController>(this), *closestPointPosition + Vector3::up * RecoverLift,
                   closestPointRotation, false, nullptr);
    }
    ClearGroundMarks();
}

void VehicleController::ClearGroundMarks() {
    Ref<VehiclePhysics::TireMarksRenderer>* slots[] = {&skidmarks, &offroadMarks, &sandMarks};
    for (std::size_t i = 0; i < 3; ++i) {
        // A renderer is looked up on first use and kept; a slot that is still empty is tried again
        // the next time. The slots and MarkRendererPaths must stay in the same order.
        if (!*slots[i]) *slots[i] = FindMarks(MarkRendererPaths[i]);
        if (*slots[i]) (*slots[i])->Clear();
    }
}

void VehicleController::Reposition(Ref<VehicleController> target, Ref<Transform> targetTransform,
                                   bool ignoreTrailer, std::function<void()> callback) {
    // Without a transform nothing moves and the callback is not called. The pose is read now, so
    // later movement of the transform has no effect.
    if (!targetTransform) return;
    Reposition(std::move(target), targetTransform->position(), targetTransform->rotation(), ignoreTrailer,
               std::move(callback));
}

void VehicleController::Reposition(Ref<VehicleController> target, Vector3 targetPos, Quaternion targetRot,
                                   bool ignoreTrailer, std::function<void()> callback) {
    // The routine runs on the game manager, so it finishes even if the truck's own component is
    // disabled meanwhile; without one, on the truck.
    Ref<Behaviour> host = GameManager::Instance();
    if (!host) host = target;
    // With neither a manager nor a target the callback is not called.
    if (!host) return;
    host->StartCoroutine(
        RepositionRoutine(std::move(target), targetPos, targetRot, ignoreTrailer, std::move(callback)));
}

void VehicleController::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!other) return;
    const std::string& name = other->gameObject()->name();
    if (name.find("RespawnOverrideArea") != std::string::npos) {
        vehicleInsideRespawnOverrideArea = true;
        overridenSpawnPositions.clear();
        // The transforms below the area are the points; its own is left out. Entering another such
        // area replaces the points of the one before.
        for (const Ref<Transform>& point : other->GetComponentsInChildren<Transform>(true))
            if (point != other->transform()) overridenSpawnPositions.push_back(point);
    } else if (name.find("NoSpawnArea") != std::string::npos) {
        vehicleInsideNoRespawnArea = true;
    }
}

void VehicleController::OnTriggerExit(Ref<Physics::Collider> other) {
    if (!other) return;
    const std::string& name = other->gameObject()->name();
    if (name.find("RespawnOverrideArea") != std::string::npos) {
        vehicleInsideRespawnOverrideArea = false;
        // With the list empty, SearchRespawnPoint goes back to searching the roads.
        overridenSpawnPositions.clear();
    } else if (name.find("NoSpawnArea") != std::string::npos) {
        vehicleInsideNoRespawnArea = false;
    }
}

}  // namespace Orvex
