// The road's three shader states (dry, transition, wet), its wetness values, and the settings
// that change which shaders and sky values apply.
#include <algorithm>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sky/SkyDome.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/MapMaterials.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

// One below the transparent queue, so the two kinds of road surface never share a queue number.
constexpr int OpaqueRoadQueue = 1999;
constexpr int TransparentRoadQueue = 2000;

// Judges by the name of the shader currently on the material, and one without a shader counts as
// opaque. This keeps working across state changes because RoadShaderName carries "Transparent"
// over into the new name.
bool IsTransparent(const Material& material) {
    const Ref<Shader> shader = material.shader();
    return shader && shader->name().find("Transparent") != std::string::npos;
}

// A missing owner or child is skipped silently, so a truck without a trailer needs no special
// case.
void ActivateChild(const Ref<Component>& owner, std::string_view name) {
    if (!owner) return;
    if (const Ref<Transform> child = owner->transform()->Find(name)) child->gameObject()->SetActive(true);
}

}  // namespace

// Builds the name from state, transparency and reflection setting, in that order. A transparent
// road in the wet state without real-time reflection gives "Orvex/RoadWetTransparentNoRef". The
// dry state has no NoRef form, so the setting does not affect it.
std::string SkyValues::RoadShaderName(const Material& material, RoadShader state) const {
    const bool transparent = IsTransparent(material);
    std::string name = "Orvex/Road";
    name += state == RoadShader::Dry ? "Dry" : state == RoadShader::Transition ? "Transition" : "Wet";
    if (transparent) name += "Transparent";
    if (state != RoadShader::Dry && !realTimeReflection) name += "NoRef";
    return name;
}

// Switches the listed road materials to one state. Transparency is read before the shader is
// replaced, and a material whose target shader cannot be found keeps its current one but still
// gets its queue.
void SkyValues::ApplyRoadShader(RoadShader state) {
    roadState = state;
    for (const Ref<Material>& material : roadMaterials) {
        if (!material) continue;
        const bool transparent = IsTransparent(*material);
        if (const Ref<Shader> shader = Shader::Find(RoadShaderName(*material, state)))
            material->SetShader(shader);
        material->SetRenderQueue(transparent ? TransparentRoadQueue : OpaqueRoadQueue);
    }
}

// Turns property names into the ids used by the render pass and the wetness code. It must run
// before the first write through ids, and each string has to match the shader's property letter
// for letter, including unusual spellings.
void SkyValues::UpdateShaderPropertyIds() {
    ids.rainIntensity = Shader::PropertyToID("_RainIntensity");
    ids.dryOcclusion = Shader::PropertyToID("_DryOccsluson");
    ids.drySmoothness = Shader::PropertyToID("_DrySmoothness");
    ids.wetRoadSmoothness = Shader::PropertyToID("_WetRoadSmoothness");
    ids.drySpecularIntensity = Shader::PropertyToID("_DrySpecularIntensity");
    ids.cubemapIntensity = Shader::PropertyToID("_CubemapIntensity");
    ids.colorCubemapIntensity = Shader::PropertyToID("_ColorCubemapIntensity");
    ids.fresnelIntensity = Shader::PropertyToID("_FresnelIntensity");
    ids.lightDirectionPower = Shader::PropertyToID("_LightDirectionPower");
    ids.interiorLight = Shader::PropertyToID("_InteriorLight");
    ids.driverEmissive = Shader::PropertyToID("_DriverEmissive");
    ids.unlitTreeMultiplier = Shader::PropertyToID("_UnlitTreeMultiplier");
    ids.unlitDecalMultiplier = Shader::PropertyToID("_UnlitDecalMultiplier");
    ids.unlitColorRainMultiplier = Shader::PropertyToID("_UnlitColorRainMultiplier");
    ids.lightMapAmbient = Shader::PropertyToID("_LightMapAmbient");
    ids.isNight = Shader::PropertyToID("_IsNight");
    ids.roadOcclusion = Shader::PropertyToID("_RoadOcclusion");
    ids.lightMapMultiplier = Shader::PropertyToID("_LightMapMultiplier");
    ids.wetness = Shader::PropertyToID("_Wetness");
    ids.planarReflection = Shader::PropertyToID("_PlanarReflection");
    ids.puddles = Shader::PropertyToID("_Puddles");
    ids.puddleDifference = Shader::PropertyToID("_PuddleDifference");
    ids.specular = Shader::PropertyToID("_Specular");
    ids.occlusion = Shader::PropertyToID("_Occlusion");
    ids.mist = Shader::PropertyToID("_Mist");
    ids.drops = Shader::PropertyToID("_Drops");
    ids.intensity = Shader::PropertyToID("_Intensity");
}

// a = (rain - 0.2) x 3: fully wet (wet shaders) from a rain of 0.5333, dry at 0.2 and below.
void SkyValues::SetRoadWetness(float rain, bool instantly) {
    static_cast<void>(instantly);  // the result is the same either way
    // A rain of 0.35, for example, gives 0.45 and stays in the transition range.
    const float a = (rain - 0.2f) * 3.0f;
    const bool wet = a >= 1.0f;
    if (wet) {
        wetness = 1.0f;
        // The flag limits the shader swap and particle activation to the moment the threshold is
        // crossed, not every change of rain.
        if (!isRainMaterialSet) {
            isRainMaterialSet = true;
            ApplyRoadShader(RoadShader::Wet);
            for (const Ref<Material>& window : rainWindows) {
                if (!window) continue;
                window->SetFloat(ids.mist, window->name() == "RainSide" ? 0.1f : 0.15f);
                window->SetFloat(ids.drops, 0.35f);
            }
            const Ref<VehicleController> truck = CurrentTruck();
            ActivateChild(truck, "RainParticles");
            ActivateChild(CurrentTrailer(), "RainParticles");
        }
    } else {
        // Below a rain of 0.2 the value of a is negative, and the clamp turns it into a fully dry
        // 0.
        wetness = Mathf::Clamp01(a);
        if (isRainMaterialSet) {
            isRainMaterialSet = false;
            // Leaving the wet state leads to Transition, not Dry; SetDryShader and
            // SetDryShaderInstantly make that last step.
            ApplyRoadShader(RoadShader::Transition);
            UpdateShaderPropertyIds();
            // The rates must be zeroed here because ApplyRainChange stops updating them once the
            // flag is cleared, which would leave the last rate running.
            if (puddlesEmission) puddlesEmission->emission.rateOverTime = MinMaxCurve(0.0f);
            if (splashEmission) splashEmission->emission.rateOverTime = MinMaxCurve(0.0f);
        }
    }
    // Has to come after wetness is updated, since the road values are scaled by it.
    SetRoadValues(rain, wet);
    if (!wet) {
        for (const Ref<Material>& window : rainWindows) {
            if (!window) continue;
            // Below the wet threshold, mist and drops grow in step with wetness, with side windows
            // misting a third as much as the others.
            window->SetFloat(ids.mist, wetness * (window->name() == "RainSide" ? 0.1f : 0.3f));
            window->SetFloat(ids.drops, wetness);
        }
    }
    for (const Ref<Material>& window : rainWindows)
        if (window) window->SetFloat(ids.intensity, rain > 0.7f ? (rain - 0.7f) * 3.33f : 0.0f);
}

// Samples the reflection curves by rain and scales them by wetness, so a dry road reflects nothing
// however the curves are shaped. The global rain value is likewise this scaled result, not the raw
// rain.
void SkyValues::SetRoadValues(float rain, bool wet) {
    const float planar = planarReflection.Evaluate(rain) * wetness;
    const float puddles = puddleReflection.Evaluate(rain) * wetness;
    for (const Ref<Material>& material : roadMaterials) {
        if (!material) continue;
        // After rain the material stays at full wetness while the reflections fade with the real
        // value.
        if (!wet) material->SetFloat(ids.wetness, afterRain ? 1.0f : wetness);
        material->SetFloat(ids.planarReflection, planar);
        material->SetFloat(ids.puddles, puddles);
        material->SetFloat(ids.puddleDifference, wetness);
    }
    Shader::SetGlobalFloat(ids.rainIntensity, roadReflection.Evaluate(rain) * wetness);
}

// Switches to the dry shaders after a short delay and sets the dome's update intervals two seconds
// later. The sky and fastUptade are tested after the waits, so changes made in the meantime count.
Coroutine SkyValues::SetDryShader() {
    co_await WaitForSeconds(0.1f);
    ApplyRoadShader(RoadShader::Dry);
    UpdateShaderPropertyIds();
    co_await WaitForSeconds(2.0f);
    if (!fastUptade && sky) {
        sky->lightUpdateInterval = 0.2f;
        sky->ambientUpdateInterval = 1.0f;
    }
}

// Does the same work as SetDryShader without the waits, for callers that cannot run a coroutine or
// need the result at once.
void SkyValues::SetDryShaderInstantly() {
    ApplyRoadShader(RoadShader::Dry);
    UpdateShaderPropertyIds();
    if (!fastUptade && sky) {
        sky->lightUpdateInterval = 0.2f;
        sky->ambientUpdateInterval = 1.0f;
    }
}

// Adds or removes one map's material set, ignoring a repeated add or an unknown removal, then
// rebuilds the combined lists. Rebuilding from the remaining sets keeps a material that another
// set still shares.
void SkyValues::SetMapMaterials(bool add, Ref<MapMaterials> mm) {
    const auto found = std::find(mapMaterials.begin(), mapMaterials.end(), mm);
    if (add && found == mapMaterials.end()) mapMaterials.push_back(mm);
    if (!add && found != mapMaterials.end()) mapMaterials.erase(found);
    // Skips nulls and duplicates, so a material shared by several maps is written once per update.
    const auto distinct = [](std::vector<Ref<Material>>& into, const std::vector<Ref<Material>>& from) {
        for (const Ref<Material>& material : from)
            if (material && std::find(into.begin(), into.end(), material) == into.end())
                into.push_back(material);
    };
    roadMaterials.clear();
    terrainMaterials.clear();
    for (const Ref<MapMaterials>& set : mapMaterials) {
        if (!set) continue;
        distinct(roadMaterials, set->roadMaterials);
        distinct(terrainMaterials, set->terrainMaterials);
    }
    // Newly listed materials may carry any shader, so the state is applied to the whole list
    // again.
    ApplyRoadShader(rainIntensity == 0.0f ? RoadShader::Dry : RoadShader::Wet);
}

void SkyValues::SetRealTimeReflection(bool isOn) {
    // Must be stored before ApplyRoadShader runs, because the shader names depend on it.
    realTimeReflection = isOn;
    const bool raining = rainIntensity > 0.0f;
    // Switching on in dry weather leaves the planar reflection object untouched, while switching
    // off always deactivates it if it is found.
    if (!isOn || raining) {
        if (const Ref<GameObject> follow = Scene("Misc/FollowPlayer"))
            if (const Ref<Transform> planar = follow->transform()->Find("PlanarReflection"))
                planar->gameObject()->SetActive(isOn);
    }
    if (raining) ApplyRoadShader(RoadShader::Wet);
}

// The flag is stored even without a sky, because CurvesAt compares it and samples again after a
// change. The contrast of 1 set when switching off holds until the next RenderingPass writes the
// hour's curve value.
void SkyValues::SetPostProcess(bool isOn) {
    postProcessing = isOn;
    if (!sky) return;
    sky->postProcessing = isOn;
    if (isOn) return;
    sky->contrast = 1.0f;
    sky->directionality = 0.85f;
}

}  // namespace Orvex
