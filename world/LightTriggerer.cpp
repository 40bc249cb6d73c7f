/*
 * Sets up a street lamp from the player's settings and one colour set, then keeps it in line with
 * the night mode. Awake runs Initialize, which switches the optional parts and writes the colours
 * through per-renderer property blocks. Update only gathers frame time and hands over to Step,
 * which decides whether the container is active. The trigger callbacks work apart from that timer,
 * and both go through ShowByTrigger. Part references are checked before use, so a lamp may lack
 * some of them.
 */
#include "world/LightTriggerer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/Prefs.h"
#include "world/WorldBuilder.h"

namespace Orvex {

namespace {

// Reads the renderer's current block before changing it, so properties set elsewhere survive the
// write back.
void Paint(const Ref<Renderer>& renderer, MaterialPropertyBlock& block, const char* property, Color color) {
    if (!renderer) return;
    renderer->GetPropertyBlock(block);
    block.SetColor(property, color);
    renderer->SetPropertyBlock(block);
}

}  // namespace

void LightTriggerer::Awake() {
    Initialize();
}

// The settings are read only here, so a later change needs another call. The active flags are set
// before the check for colour sets, so they also hold for a lamp without any.
void LightTriggerer::Initialize() {
    dynamicLights = Prefs::DynamicLights() == 1;
    postProcessing = Prefs::PostProcessing() == 1;
    if (pointLight) pointLight->gameObject()->SetActive(dynamicLights);
    if (beam) beam->gameObject()->SetActive(dynamicLights);
    if (decal) decal->gameObject()->SetActive(postProcessing);
    if (colors.empty()) {
        // Nothing to apply: the lamp keeps the colours its template was made with.
        Debug::LogError("Street lamp \"" + gameObject()->name() + "\" has no colour sets");
        return;
    }
    // The first set is the fallback when no name matches selectedColor; among sets with the same
    // name the earlier one wins.
    const ColorData* chosen = &colors.front();
    for (const ColorData& set : colors)
        if (set.name == selectedColor) {
            chosen = &set;
            break;
        }
    if (pointLight) pointLight->color = chosen->lightColor;
    Paint(bulb, bulbBlock, "_BaseColor", chosen->bulbColor);
    Paint(flare, flareBlock, "_BaseColor", chosen->flareColor);
    Paint(beam, beamBlock, "_Color", chosen->beamColor);
    if (decal) {
        decal->GetPropertyBlock(decalBlock);
        decalBlock.SetColor("_Color", chosen->decalColor);
        // Drawn from 2 to 99 on each call, as the upper bound is excluded; two lamps can still
        // draw the same number.
        decalBlock.SetInt("_StencilRef", Random::Range(2, 100));
        decal->SetPropertyBlock(decalBlock);
    }
    Paint(vehicleDecal, vehicleDecalBlock, "_Color", chosen->vehicleDecalColor);
}

void LightTriggerer::Update() {
    updateTime += Time::deltaTime();
    // updateTime starts at zero, so the container keeps its initial state for about the first two
    // seconds.
    if (updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;
    Step();
}

void LightTriggerer::Step() {
    if (!mainCamera) mainCamera = Camera::main();
    if (flare && mainCamera) flare->transform()->LookAt(mainCamera->transform());
    if (!container) return;
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    // EnableLight only sets alwaysOn, so its effect shows here, at the next step. Without a
    // WorldBuilder only alwaysOn can light the lamp.
    container->SetActive(alwaysOn || (builder && builder->enableNightMode));
}

void LightTriggerer::ForceCloseLights(bool enable) {
    if (showWhenClose) showWhenClose->SetActive(enable);
}

void LightTriggerer::ForceFarLights(bool enable) {
    if (showWhenFar) showWhenFar->SetActive(enable);
}

void LightTriggerer::ShowByTrigger(Ref<Physics::Collider> other, bool show) {
    if (!other) return;
    // Near triggers are ignored unless allowCloseByLights is set. Overlaps are not counted, so the
    // latest enter or exit decides.
    const std::string& name = other->gameObject()->name();
    if (name == "ActivateTriggers" && allowCloseByLights)
        ForceCloseLights(show);
    else if (name == "ActivateTriggersLong")
        ForceFarLights(show);
}

void LightTriggerer::OnTriggerEnter(Ref<Physics::Collider> other) {
    ShowByTrigger(other, true);
}

void LightTriggerer::OnTriggerExit(Ref<Physics::Collider> other) {
    ShowByTrigger(other, false);
}

void LightTriggerer::ColorData::Reflect(TypeBuilder<ColorData>& type) {
    type.Field("name", &ColorData::name)
        .Field("lightColor", &ColorData::lightColor)
        .Field("bulbColor", &ColorData::bulbColor)
        .Field("flareColor", &ColorData::flareColor)
        .Field("beamColor", &ColorData::beamColor)
        .Field("decalColor", &ColorData::decalColor)
        .Field("vehicleDecalColor", &ColorData::vehicleDecalColor);
}

void LightTriggerer::Reflect(TypeBuilder<LightTriggerer>& type) {
    type.Base<Behaviour>()
        .Field("alwaysOn", &LightTriggerer::alwaysOn)
        .Field("allowCloseByLights", &LightTriggerer::allowCloseByLights)
        .Field("selectedColor", &LightTriggerer::selectedColor)
        .Field("container", &LightTriggerer::container)
        .Field("showWhenClose", &LightTriggerer::showWhenClose)
        .Field("showWhenFar", &LightTriggerer::showWhenFar)
        .Field("pointLight", &LightTriggerer::pointLight)
        .Field("bulb", &LightTriggerer::bulb)
        .Field("flare", &LightTriggerer::flare)
        .Field("beam", &LightTriggerer::beam)
        .Field("decal", &LightTriggerer::decal)
        .Field("vehicleDecal", &LightTriggerer::vehicleDecal)
        .Field("colors", &LightTriggerer::colors);
}

}  // namespace Orvex
