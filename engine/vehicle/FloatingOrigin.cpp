/*
 * Keeps the world near the origin by moving it back under a reference transform. LateUpdate
 * measures the reference's distance along the ground and, past the limit, hands that offset to
 * TranslateOrigin, which applies it to scene roots, emitters, rendering and vehicles and then adds
 * it to the running total.
 */
#include "engine/vehicle/FloatingOrigin.h"

#include "engine/physics/Physics.h"
#include "engine/render/OriginShift.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/SettingLimits.h"
#include "engine/vehicle/TireParticleEmitter.h"
#include "engine/vehicle/Vehicle.h"

namespace VehiclePhysics {

bool FloatingOrigin::SetThreshold(float value) {
    if (!Limits::InRange(value, 1.0f, 1.0e6f, "FloatingOrigin.threshold")) return false;
    limit = value;
    return true;
}

void FloatingOrigin::LateUpdate() {
    const Transform* target = referenceTransform.Get();
    if (target == nullptr) return;
    const Vector3 at = target->position();
    const Vector3 ground(at.x, 0.0f, at.z);
    // Squared lengths spare a square root. With limit 1000, a reference at (800, 50, 700) gives
    // 1,130,000 against 1,000,000, so the world shifts by (800, 0, 700).
    if (ground.SqrMagnitude() > limit * limit) TranslateOrigin(ground);
}

void FloatingOrigin::TranslateOrigin(Vector3 offset) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        // Only roots are moved, since children follow their parent and would otherwise shift
        // twice.
        for (const Ref<GameObject>& root : SceneManager::GetSceneAt(i).GetRootGameObjects()) {
            Transform& t = *root->transform();
            t.SetPosition(t.position() - offset);
        }
    }
    for (const Ref<TireParticleEmitter>& emitter : FindObjectsOfType<TireParticleEmitter>(true))
        emitter->Shift(offset);
    ShiftRenderingOrigin(offset);
    for (const Ref<Vehicle>& vehicle : FindObjectsOfType<Vehicle>(true)) vehicle->OnOriginShift(offset);
    // Runs after the transforms are written, so physics picks up the shifted poses.
    Physics::SyncTransforms();
    moved = moved + offset;
}

void FloatingOrigin::Reflect(TypeBuilder<FloatingOrigin>& type) {
    type.Base<Behaviour>()
        .Property("reference", &FloatingOrigin::reference, &FloatingOrigin::SetReference)
        .Property("threshold", &FloatingOrigin::threshold, &FloatingOrigin::SetThreshold,
                  Allow::ModsAndNetwork)
        .ReadOnlyProperty("totalOffset", &FloatingOrigin::totalOffset)
        .Method("TranslateOrigin", &FloatingOrigin::TranslateOrigin);
}

}  // namespace VehiclePhysics
