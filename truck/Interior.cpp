/*
 * Writes float values to the dashboard's material and switches its canvas along with the engine
 * value. The material is kept after the first find, while the panel is looked up on each call
 * because the canvas step needs it too.
 */
#include "truck/Interior.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void Interior::SetDashboardMaterial(const std::string& name, float value) {
    const Ref<Transform> panel = transform()->Find("Dashboard");
    // As long as no renderer is found the search repeats on each call, so a dashboard that turns
    // up later is still used.
    if (!dashboard && panel)
        if (const Ref<Renderer> renderer = panel->GetComponent<Renderer>()) dashboard = renderer->material();
    if (dashboard) dashboard->SetFloat(name, value);
    // Depends on the panel alone, so the canvas follows the value even without a material.
    if (name == "EngineIntensity" && panel)
        if (const Ref<Transform> canvas = panel->Find("Canvas"))
            canvas->gameObject()->SetActive(value > 0.0f);
}

void Interior::Reflect(TypeBuilder<Interior>& type) {
    type.Base<Behaviour>()
        .Field("brand", &Interior::brand)
        .Field("model", &Interior::model)
        .Field("modelYear", &Interior::modelYear)
        .Field("windowSidePosition", &Interior::windowSidePosition)
        .Field("windowSidePositionExt", &Interior::windowSidePositionExt)
        .Field("handbrakePressed", &Interior::handbrakePressed)
        .Field("handBrakePos", &Interior::handBrakePos)
        .Field("engineStarted", &Interior::engineStarted);
}

}  // namespace Orvex
