/*
 * Applies the world builder's settings to the sector's own lists. Start hands out physic materials
 * once, then sets details and lights without comparing; Update polls the builder about once a
 * second and reapplies just the setting that changed. UpdateDetails and UpdateLights record the
 * value they applied, and that record is what the polling compares with.
 */
#include "world/SectorController.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "world/LightTriggerer.h"
#include "world/WorldBuilder.h"

namespace Orvex {

SectorController::SectorController() {
    // Each level starts with an empty list, so the dictionary has a key for all three.
    qualityDetails.Set(DetailQuality::Low, {});
    qualityDetails.Set(DetailQuality::Medium, {});
    qualityDetails.Set(DetailQuality::High, {});
}

void SectorController::Start() {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder) return;
    for (const auto& [key, colliders] : physicColliders) {
        const Ref<Physics::PhysicMaterial>* material = builder->physicMaterials.Find(key);
        // A key the builder doesn't know leaves its colliders with the material they have.
        if (material == nullptr) continue;
        for (const Ref<Physics::Collider>& collider : colliders)
            if (collider) collider->SetSharedMaterial(*material);
    }
    UpdateDetails(static_cast<DetailQuality>(builder->detailQuality));
    UpdateLights(builder->enableRealLights);
}

void SectorController::Update() {
    updateTime += Time::deltaTime();
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder) return;
    const auto quality = static_cast<DetailQuality>(builder->detailQuality);
    if (previousQuality != quality) UpdateDetails(quality);
    if (previousRealLight != builder->enableRealLights) UpdateLights(builder->enableRealLights);
}

// Lists are cumulative: with quality Medium (1), the Low (0) and Medium (1) objects are active and
// the High (2) ones are switched off.
void SectorController::UpdateDetails(DetailQuality quality) {
    previousQuality = quality;
    for (const auto& [level, objects] : qualityDetails)
        for (const Ref<GameObject>& object : objects)
            if (object) object->SetActive(static_cast<int>(quality) >= static_cast<int>(level));
}

// Empty lamp references and lamps without a point light are skipped.
void SectorController::UpdateLights(bool realLight) {
    previousRealLight = realLight;
    for (const Ref<LightTriggerer>& lamp : lights)
        if (lamp && lamp->pointLight) lamp->pointLight->SetEnabled(realLight);
}

void SectorController::Reflect(TypeBuilder<SectorController>& type) {
    type.Base<Behaviour>()
        .Field("physicColliders", &SectorController::physicColliders)
        .Field("qualityDetails", &SectorController::qualityDetails)
        .Field("lights", &SectorController::lights)
        .Field("previousQuality", &SectorController::previousQuality)
        .Field("previousRealLight", &SectorController::previousRealLight)
        .Field("updateTime", &SectorController::updateTime);
}

}  // namespace Orvex
