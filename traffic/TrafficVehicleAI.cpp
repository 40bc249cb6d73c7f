/*
 * Covers a traffic vehicle's set-up, its life events, its return to the pool and its level of
 * detail. Awake splits into three paths: static vehicles only register, paint and raise their box,
 * trailers also get a body and wheels, and driving vehicles get sensors and driving as well.
 * ResetVehicle later deactivates the vehicle, lists it in the manager's disabled pool and restores
 * its body and state for the next use. The manager's lists and enabled count are shared by the
 * vehicles, so entries and counts must change together. The manager may be absent, and the code
 * here then falls back to neutral defaults.
 */
#include "traffic/TrafficVehicleAI.h"

#include <algorithm>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex {

// The index in lodData is the level number. With these three empty levels, UpdateLOD falls back to
// index 2 when no player is detected.
TrafficVehicleAI::TrafficVehicleAI() : baseColorPID(Shader::PropertyToID("_BaseColor")) {
    lodData = {LodData{"LOD 0", {}, {}}, LodData{"LOD 1", {}, {}}, LodData{"LOD 2", {}, {}}};
}

// An empty mask excludes nothing, so without a manager vehicles and players still collide.
LayerMask TrafficVehicleAI::PlayerCollisionMask(const Ref<TrafficManager>& manager) {
    if (!manager || manager->enablePlayerCollision) return LayerMask(0);
    return manager->tagsAndLayers().playerLayers;
}

// The set-up of the fields the pool and the paint rely on.
void TrafficVehicleAI::Awake() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const LayerMask excluded = PlayerCollisionMask(manager);
    if (aiConfig.isStatic) {
        // OnDestroy removes this entry again; a static vehicle never enters the disabled pool
        // here.
        if (manager) manager->spawnedStaticTrafficVehicles.push_back(gameObject());
        ForceRepaint(manager ? manager->enableSkins : true);
        RaiseColliderBox(manager);
        return;
    }
    const float multiplier = !manager             ? 1.0f
                             : aiConfig.isTrailer ? manager->vehicleConfig.trailerMassMultiplier
                                                  : manager->vehicleConfig.vehicleMassMultiplier;
    // A driving vehicle becomes kinematic, so forces do not move it. A trailer keeps its
    // template's kinematic setting and gets strong drag instead.
    if (vehicleBody) {
        vehicleBody->SetMass(aiConfig.mass * multiplier);
        if (aiConfig.isTrailer) {
            vehicleBody->SetDrag(20.0f);
        } else {
            vehicleBody->SetIsKinematic(true);
            vehicleBody->SetConstraints(Physics::RigidbodyConstraints::None);
            vehicleBody->SetAutomaticCenterOfMass(true);
            vehicleBody->SetAutomaticInertiaTensor(true);
        }
    }
    if (vehicleCollider) vehicleCollider->SetExcludeLayers(excluded);
    if (aiConfig.isTrailer) {
        RaiseColliderBox(manager);
        SetUpWheels(manager);
        return;
    }
    InitializeDebugInfo();
    InitializeSideSensors();
    // The test asks for every bit of the category, not just one in common: 262144 & 1835008 gives
    // 262144 back and passes, while 64 gives 0 and fails.
    if (manager)
        aiState.emergencyVehicle =
            (int(aiConfig.category) & manager->trafficConfig.emergencyVehicles) == int(aiConfig.category);
    SetUpDriving(manager);
    RaiseColliderBox(manager);
    SetUpWheels(manager);
}

// Must run on the template's box: a second call would record the raised box as the original. For a
// height of 1.5 and centre y 0.75, 2 is lacking at a minimum of 3.5; the height becomes 3.5 and
// the centre 1.75, so the bottom stays at 0.
void TrafficVehicleAI::RaiseColliderBox(const Ref<TrafficManager>& manager) {
    if (!vehicleCollider) return;
    originalColliderCenter = vehicleCollider->center();
    originalColliderSize = vehicleCollider->size();
    const float minimum = manager ? manager->vehicleConfig.minimumColliderHeightBeforeCrash
                                  : TrafficSettings::VehicleConfigClass().minimumColliderHeightBeforeCrash;
    const float lacking = minimum - originalColliderSize.y;
    if (lacking <= 0.0f) return;
    vehicleCollider->SetSize(originalColliderSize + Vector3(0.0f, lacking, 0.0f));
    vehicleCollider->SetCenter(originalColliderCenter + Vector3(0.0f, lacking * 0.5f, 0.0f));
}

void TrafficVehicleAI::Start() {
    if (!aiConfig.isStatic) aiEvents.onCreate.Raise(self());
}

void TrafficVehicleAI::OnEnable() {
    // Cleared on every activation, because a reused vehicle's sensors need a fresh physics step
    // before it drives.
    physicsStepSinceActivation = false;
    if (!aiConfig.isStatic) aiEvents.onEnable.Raise(self());
}

void TrafficVehicleAI::OnDisable() {
    if (!aiConfig.isStatic) aiEvents.onDisable.Raise(self());
}

void TrafficVehicleAI::OnDestroy() {
    // The trailer is a separate instance, so it has to be released along with its towing vehicle.
    if (trailer) AssetSystem::ReleaseInstance(trailer->gameObject());
    if (aiConfig.isStatic) {
        if (const Ref<TrafficManager> manager = TrafficManager::Instance())
            std::erase(manager->spawnedStaticTrafficVehicles, gameObject());
    }
    if (!aiConfig.isStatic) aiEvents.onDestroy.Raise(self());
}

// Without a manager there is no pool to list the vehicle in, but it is still deactivated and
// reset. Deactivation comes first, so the body and state are reset on an inactive object.
void TrafficVehicleAI::ResetVehicle() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    std::vector<Ref<GameObject>>* disabled = manager ? &manager->disabledTrafficVehicles : nullptr;
    // Already in the pool: listing it again would count it out twice.
    if (disabled != nullptr && std::ranges::find(*disabled, gameObject()) != disabled->end()) return;
    gameObject()->SetActive(false);
    if (disabled != nullptr) {
        // The random position mixes the pool's order; an empty list gives position 0.
        disabled->insert(disabled->begin() + Random::Range(0, int(disabled->size())), gameObject());
        // Lowered only together with the insertion above, which keeps the count in step with the
        // list.
        --manager->totalEnabledTrafficVehicles;
    }
    ResetBody(manager);
    if (splineController) splineController->SetEnabled(true);
    ResetState(manager);
}

void TrafficVehicleAI::ResetBody(const Ref<TrafficManager>& manager) {
    if (vehicleBody) {
        vehicleBody->SetIsKinematic(true);
        float multiplier = 1.0f;
        if (manager)
            multiplier = aiConfig.isTrailer ? manager->vehicleConfig.trailerMassMultiplier
                                            : manager->vehicleConfig.vehicleMassMultiplier;
        // Computed from the template mass rather than the body's current one, so repeated resets
        // do not multiply the factor in again.
        vehicleBody->SetMass(aiConfig.mass * multiplier);
        // The body itself excludes nothing; the player-collision switch is applied on the collider
        // below.
        vehicleBody->SetExcludeLayers(LayerMask(0));
        vehicleBody->SetInterpolation(Physics::RigidbodyInterpolation::None);
        vehicleBody->SetCollisionDetectionMode(Physics::CollisionDetectionMode::Discrete);
    }
    if (vehicleCollider) vehicleCollider->SetExcludeLayers(PlayerCollisionMask(manager));
    if (vehicleContainer) vehicleContainer->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
}

// The lowest level with a detected player wins: players in levels 1 and 2 give 1. A forceLOD other
// than -1 overrides that, and the manager's debug switch overrides both.
void TrafficVehicleAI::UpdateLOD(int forceLOD) {
    const auto seen =
        std::ranges::find_if(lodData, [](const LodData& level) { return !level.detectedPlayers.empty(); });
    lowestLOD = seen != lodData.end() ? int(seen - lodData.begin()) : int(lodData.size()) - 1;
    if (forceLOD != -1) lowestLOD = forceLOD;
    if (const Ref<TrafficManager> manager = TrafficManager::Instance(); manager && manager->forceDebugLOD0)
        lowestLOD = 0;
    // The previous level starts at -1, so the first real choice gets through. Later calls with the
    // same level touch no objects, so changes to an object list show only at the next level
    // change.
    if (lowestLOD == previousLowestLOD) return;
    previousLowestLOD = lowestLOD;
    // Levels are applied in ascending order, so an object listed under two levels ends up as the
    // higher one sets it.
    for (int level = 0; level < int(lodData.size()); ++level)
        for (const Ref<GameObject>& object : lodData[std::size_t(level)].objects)
            if (object) object->SetActive(level == lowestLOD);
    rotateWheels = lowestLOD == 0;
}

}  // namespace Orvex
