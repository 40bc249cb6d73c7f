// Decals, paint and the player-collision switch of a traffic vehicle.
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "foundation/Utils.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex {

// Shows the chosen decal and hides the others. An entry may be keyed by the vehicle's own object,
// which is skipped, since deactivating it would switch off the whole vehicle.
void TrafficVehicleAI::SetDecal(Ref<GameObject> decal, bool callEvent) {
    aiState.selectedDecal = decal;
    const Ref<GameObject> own = gameObject();
    for (const auto& [key, colours] : aiDecalsAndPaints.decalsAndPaints)
        if (key && key != own) key->SetActive(key == decal);
    if (callEvent && !aiConfig.isStatic)
        aiEvents.onCustomizationChanged.Raise(self(), aiState.selectedDecal, aiState.selectedPaint);
}

void TrafficVehicleAI::SetColor(Color color, bool callEvent) {
    // Created on first use and then shared by the renderers in turn.
    if (!propertyBlock) propertyBlock.emplace();
    aiState.selectedPaint = color;
    // Through each renderer's own override block, so vehicles of one template can differ.
    for (const Ref<Renderer>& renderer : aiDecalsAndPaints.paintRenderers) {
        if (!renderer) continue;
        // The renderer's present overrides are loaded first, so setting the colour does not
        // discard the others or carry over those of the previous renderer.
        renderer->GetPropertyBlock(*propertyBlock);
        propertyBlock->SetColor(baseColorPID, color);
        renderer->SetPropertyBlock(*propertyBlock);
    }
    if (callEvent && !aiConfig.isStatic)
        aiEvents.onCustomizationChanged.Raise(self(), aiState.selectedDecal, aiState.selectedPaint);
}

void TrafficVehicleAI::ForceRepaint(bool enableSkins) {
    const auto& table = aiDecalsAndPaints.decalsAndPaints;
    if (table.Empty()) return;
    // The last decal is never drawn when there are two or more; without skins the first is worn.
    const int count = int(table.Count());
    // The upper bound is exclusive: three decals give index 0 or 1, and a single one gives 0.
    const int index = enableSkins ? Utils::systemRandom().Next(0, count - 1) : 0;
    const auto& [decal, colours] = *std::next(table.begin(), index);
    // Both setters are told not to raise their event, so listeners get one notice at the end with
    // decal and paint already matching.
    SetDecal(decal, false);
    // Checked because a draw from an empty list would index past its end; the decal is still
    // changed.
    if (colours.empty()) {
        Log::Error("Traffic", "The decal \"{0}\" of \"{1}\" has no colours; the paint stays as it is",
                   decal ? decal->name() : std::string(), gameObject()->name());
    } else {
        SetColor(colours[std::size_t(Random::Range(0, int(colours.size())))], false);
    }
    if (!aiConfig.isStatic)
        aiEvents.onCustomizationChanged.Raise(self(), aiState.selectedDecal, aiState.selectedPaint);
}

// Covers this vehicle's body and wheels but not its trailer.
void TrafficVehicleAI::ApplyExcludeCollision(LayerMask mask) {
    if (vehicleCollider) vehicleCollider->SetExcludeLayers(mask);
    for (const Ref<TrafficWheelData>& wheel : aiConfig.wheels)
        if (wheel && wheel->wheelCollider) wheel->wheelCollider->SetExcludeLayers(mask);
}

// Works the mask out once and passes it to the trailer too, so both halves collide with the player
// alike.
void TrafficVehicleAI::UpdateExcludeCollision() {
    const LayerMask mask = PlayerCollisionMask(TrafficManager::Instance());
    ApplyExcludeCollision(mask);
    if (trailer) trailer->ApplyExcludeCollision(mask);
}

}  // namespace Orvex
