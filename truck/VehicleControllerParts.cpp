/*
 * Shakes the cab, lights and other parts of a truck that stands or crawls with its engine running,
 * and casts rays that leave out the truck's own colliders. SetParts looks up the transforms that
 * ShakeParts turns, so it has to run first for the shake to show. FindColliders likewise fills the
 * list that both cast methods use: they move those colliders to another layer, cast, and write the
 * saved layers back.
 */
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "game/GameManager.h"
#include "truck/LoadVehicle.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

// Raycasts skip this layer.
constexpr int IgnoreRaycastLayer = 2;

// The chassis child shaken with the cab, by brand and model.
std::string ShakenChassisPath(const JsonClasses::Vehicle& record) {
    struct Row {
        const char* brand;
        const char* model;
        int year;  // 0: any
        const char* child;
    };
    static constexpr Row rows[] = {{"Mercedes", "Actros", 2011, "Chassis/Actros-2011"},
                                   {"Mercedes", "Axor", 0, "Chassis/Axor-2006"},
                                   {"Ford", "Fmax", 0, "Chassis/Fmax-2018"},
                                   {"Man", "TGX", 0, "Chassis/TGX-2020"},
                                   {"Man", "TGA", 0, "Chassis/TGA-2002"},
                                   {"Volvo", "FH16", 0, "Chassis/FH16-2012"},
                                   {"Daf", "XF", 0, "Chassis/XF-2013"},
                                   {"Scania", "RT-Legend", 0, "Chassis/RT-Legend"}};
    // The first matching row wins: a Mercedes Actros of 2011 gives Chassis/Actros-2011, while one
    // of another year matches no row and ends up with Chassis/Mercedes.
    for (const Row& row : rows)
        if (record.Brand == row.brand && record.Model == row.model &&
            (row.year == 0 || record.Year == row.year))
            return row.child;
    return "Chassis/" + record.Brand;
}

// A shaken transform's rotation rebuilt from its own quaternion components and the offsets.
void ShakeTo(const Ref<Transform>& part, float x, bool keepY, float xOffset, float zOffset) {
    if (!part) return;
    // The components lie between -1 and 1 and are used as degrees, so little of the last shake
    // carries over into the next.
    const Quaternion q = part->localRotation();
    part->SetLocalEulerAngles({x + xOffset, keepY ? q.y : 0.0f, q.z + zOffset});
}

}  // namespace

void VehicleController::ShakeParts(float engineRpm) {
    if (!isTruck() || !cabin || !vehicleController) return;
    if (!(engineRpm > 400.0f && speedInKphValue < 5.0f)) return;
    shakeMag = throttle == 1.0f ? 0.13f : 0.06f;
    // The shake grows with engine speed: at half of the maximum rpm and part throttle, each offset
    // lies within 0.06 * 0.5 = 0.03 degrees of zero.
    shakeDamp = Mathf::Clamp01(engineRpm / vehicleController->engine().maxRpm());
    shakeZ = Random::Range(-1.0f, 1.0f) * shakeMag * shakeDamp;
    shakeX = Random::Range(-1.0f, 1.0f) * shakeMag * shakeDamp;
    // Arguments are evaluated before ShakeTo can test for a missing part, so the null test is
    // needed here as well.
    auto qx = [](const Ref<Transform>& t) { return t ? t->localRotation().x : 0.0f; };
    ShakeTo(parts, qx(parts), false, 0.5f * shakeX, shakeZ);
    ShakeTo(lights, qx(lights), false, 0.5f * shakeX, shakeZ);
    if (truckType == TruckType::EUROPEAN) {
        ShakeTo(cabin, qx(cabin), false, 0.7f * shakeX, 0.35f * (shakeZ + shakeX));
        ShakeTo(chassis, qx(chassis), false, 0.3f * shakeX, 0.15f * (shakeZ + shakeX));
    }
    ShakeTo(bars, -90.0f, true, 0.3f * shakeX, 0.15f * (shakeZ + shakeX));
}

void VehicleController::SetParts() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager || manager->currentPlayer.Get() != static_cast<TruckRole*>(this)) return;
    if (!isActiveAndEnabled() || !vehicleController) return;
    const Ref<Transform> root = vehicleController->transform();
    parts = root->Find("Chassis/Parts");
    lights = root->Find("Chassis/Lights");
    cabin = root->Find("Cabin/Container");
    bars = root->Find("Bars");
    chassis = root->Find(ShakenChassisPath(vehicleJSON));
    if (const Ref<LoadVehicle> loader = GetComponent<LoadVehicle>()) loader->SetShadows();
}

void VehicleController::FindColliders() {
    m_colliders.clear();
    for (const Ref<Physics::Collider>& collider : GetComponentsInChildren<Physics::Collider>(true)) {
        if (collider->isTrigger() || RefCast<Physics::WheelCollider>(collider)) continue;
        m_colliders.push_back(collider);
    }
    // One saved layer per collider. Running this between a disable and its enable would lose the
    // saved layers and leave 0 to be written back.
    m_colLayers.assign(m_colliders.size(), 0);
}

// Must be followed by EnableCollidersRaycast before it is called again, or the ignored layer would
// be saved as the original one.
void VehicleController::DisableCollidersRaycast() {
    m_colLayers.resize(m_colliders.size(), 0);
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        if (!m_colliders[i]) continue;  // destroyed since it was found
        m_colLayers[i] = m_colliders[i]->gameObject()->layer();
        m_colliders[i]->gameObject()->SetLayer(IgnoreRaycastLayer);
    }
}

void VehicleController::EnableCollidersRaycast() {
    for (std::size_t i = 0; i < m_colliders.size() && i < m_colLayers.size(); ++i)
        if (m_colliders[i]) m_colliders[i]->gameObject()->SetLayer(m_colLayers[i]);
}

// Returns the first hit between the two points, or the end point when nothing is in the way, so a
// caller cannot tell a miss from a hit exactly there.
Vector3 VehicleController::RaycastOthers(Vector3 from, Vector3 to, int layerMask) {
    DisableCollidersRaycast();
    const Vector3 ray = to - from;
    const float length = ray.Magnitude();
    Physics::RaycastHit hit;
    // The length test keeps equal points from causing a division by zero.
    const bool found = length > 0.0f && Physics::Raycast(from, ray / length, hit, length, layerMask,
                                                         Physics::QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    return found ? hit.point : to;
}

// Returns how far the sphere travels before it hits something, and maxDistance for a free path.
// The direction need not be a unit vector, as it is normalised here.
float VehicleController::SphereRaycastOthers(Vector3 origin, Vector3 direction, float radius,
                                             float maxDistance, int layerMask) {
    DisableCollidersRaycast();
    Physics::RaycastHit hit;
    const bool found = Physics::SphereCast(origin, radius, direction.Normalized(), hit, maxDistance,
                                           layerMask, Physics::QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    return found ? hit.distance : maxDistance;
}

}  // namespace Orvex
