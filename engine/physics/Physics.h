#pragma once
// The physics world's settings and queries, as free functions of namespace Physics.
//
// - Simulation mode: Automatic steps the world in every fixed step of the frame loop, after the
//   FixedUpdate of behaviours, then sends trigger and collision callbacks. Script mode (while at
//   least one ScriptModeGuard lives) neither steps nor sends callbacks.
// - Poses: a transform moved by code reaches Bullet at the next step, or at once through
//   SyncTransforms (and before every query when autoSyncTransforms is on; off by default).
// - Queries take a layer mask (DefaultRaycastLayers leaves out layer 2, "Ignore Raycast") and a
//   trigger choice; they see solid colliders and, when asked, triggers; never wheel colliders.
// - Values that are NaN, negative where they cannot be, or absurd are refused with a logged error.
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ref.h"

namespace Physics {

class Collider;

enum class SimulationMode { Automatic, Script };

inline constexpr std::int32_t AllLayers = -1;
inline constexpr std::int32_t IgnoreRaycastLayer = 1 << 2;
inline constexpr std::int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;

// Holds the world in script mode for its lifetime; guards count, so the world steps again when
// the last one ends. A guard from before Engine::Reset ends without effect.
class [[nodiscard]] ScriptModeGuard {
public:
    ScriptModeGuard();
    ~ScriptModeGuard();
    ScriptModeGuard(ScriptModeGuard&& other) noexcept;
    ScriptModeGuard& operator=(ScriptModeGuard&& other) noexcept;
    ScriptModeGuard(const ScriptModeGuard&) = delete;
    ScriptModeGuard& operator=(const ScriptModeGuard&) = delete;
    // Ends the guard early (once).
    void Release();

private:
    std::uint64_t epoch = 0;  // 0: released
};

SimulationMode simulationMode();

Vector3 gravity();
// Refused (logged) unless every component is finite and within 1000 m/s^2.
bool SetGravity(Vector3 value);
bool autoSyncTransforms();
void SetAutoSyncTransforms(bool value);
// Whether queries report triggers under QueryTriggerInteraction::UseGlobal (true by default).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool value);
// The layer collision matrix (every pair collides by default).
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

// Brings Bullet's poses up to date with the transforms now.
void SyncTransforms();

// The first hit along the ray within maxDistance.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = 1e30f,
             std::int32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e30f,
             std::int32_t layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first (one per collider).
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = 1e30f,
                                   std::int32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The first hit of a sphere of `radius` swept from origin along direction. Colliders that
// already overlap the sphere at the origin are not reported.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                std::int32_t layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The colliders touching a sphere or a box (half extents, rotated by orientation).
std::vector<Ref<Collider>> OverlapSphere(
    Vector3 center, float radius, std::int32_t layerMask = AllLayers,
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Ref<Collider>> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = {},
                                      std::int32_t layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Whether two colliders placed at the given poses overlap; if so, the direction (unit) and
// distance to move the first one so they just touch.
bool ComputePenetration(Ref<Collider> colliderA, Vector3 positionA, Quaternion rotationA,
                        Ref<Collider> colliderB, Vector3 positionB, Quaternion rotationB, Vector3& direction,
                        float& distance);

}  // namespace Physics
