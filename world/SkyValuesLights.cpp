// The trucks' shared lamp materials, tinted by day and night: lamps glow at night and fade by
// day with the light intensity and the rain. A value pair a / b is (post-processing on, off).
#include "engine/core/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/sky/SkyDome.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

// Marks that the night values are already written. Real levels are clamped to 0 to 1, so -1 can't
// be one of them, and the equality test on floats is exact.
constexpr int NightValuesInPlace = -1;

void SetLamp(const Ref<Material>& material, Color colour) {
    if (material) material->SetColor(Material::ColorId(), colour);
}

}  // namespace

// Strength goes in the alpha: on 0.7, off 0.5 and scale 0.5 give 0.35 with post-processing and
// 0.25 without.
Color SkyValues::LampColour(float r, float g, float b, float on, float off, float scale) const {
    return Color(r, g, b, scale * (postProcessing ? on : off));
}

void SkyValues::SetHeadlightIntensity(bool isLowBeam, bool isInterior) {
    static_cast<void>(isLowBeam);  // both beams take the same level
    // Setting 0 removes the night marker, so the next ApplyNightSet writes the materials again.
    if (isInterior && !isDayValue) headLightIntensity = 0.0f;
    const float coverage = sky ? sky->cloudCoverage : 0.0f;
    // With a curve value of 0, coverage 0.4 gives 1, 0.6 gives 0.5 and 0.8 gives 0; the light
    // below still keeps a factor of at least 0.3.
    lightVisibility =
        Mathf::Clamp01(lightVisibilityMultiplier.Evaluate(hourValue) + 1.0f - 2.5f * (coverage - 0.4f));
    lightInstensity = lightIntensity.Evaluate(hourValue) * Mathf::Clamp(lightVisibility, 0.3f, 1.0f);
    SetHeadLightValues();
}

void SkyValues::ApplyLampColours(float h) {
    SetLamp(headlightHigh,
            LampColour(headLightHighColorR, headLightHighColorG, headLightHighColorB, 0.7f, 0.5f, h));
    SetLamp(headlightLow, LampColour(headLightColorR, headLightColorG, headLightColorB, 0.6f, 0.4f, h));
    SetLamp(headlightFlare, Color(headLightColorR, headLightColorG, headLightColorB, 0.8f * h));
}

void SkyValues::ApplyDaySet(float h) {
    headLightIntensity = h;
    ApplyLampColours(h);
    for (const Ref<Material>& beacon : beacons) {
        if (!beacon) continue;
        // The beacon keeps its own colour: only the alpha is replaced, and as the old alpha isn't
        // read, repeated calls don't compound.
        const Color c = beacon->GetColor(Material::ColorId());
        SetLamp(beacon, LampColour(c.r, c.g, c.b, 0.4f, 0.2f, 0.2f * h));
    }
    SetLamp(brakeLight, isBraking ? LampColour(1.0f, 0.17f, 0.17f, 0.4f, 0.2f, h)
                                  : LampColour(1.0f, 0.17f, 0.17f, 0.2f, 0.1f, h));
}

void SkyValues::ApplyNightSet() {
    if (headLightIntensity == NightValuesInPlace) return;
    headLightIntensity = NightValuesInPlace;
    ApplyLampColours(1.0f);
    for (const Ref<Material>& beacon : beacons) {
        if (!beacon) continue;
        const Color c = beacon->GetColor(Material::ColorId());
        SetLamp(beacon, LampColour(c.r, c.g, c.b, 0.3f, 0.2f, 1.0f));
    }
}

void SkyValues::SetHeadLightValues() {
    const float L = lightInstensity;
    const float r = rainIntensity;
    const bool day = isDayValue;
    // At light 1 without rain the level is 1.4 - 1 = 0.4; rain 0.5 takes off another 0.35 and
    // leaves 0.05.
    const float dayLevel = Mathf::Clamp(1.4f - L - 0.7f * r, 0.0f, 1.0f);
    bool apply = true;
    bool daySet = day;
    // The lamp set is applied on each call while the headlights are on or the truck brakes by day,
    // and otherwise once per request; each of these cases clears the request.
    if (isHeadLightOn) {
        updateHeadLightIntensity = false;
    } else if (day && isBraking) {
        updateHeadLightIntensity = false;
        daySet = true;
    } else if (updateHeadLightIntensity) {
        updateHeadLightIntensity = false;
    } else {
        apply = false;
    }
    if (apply) {
        if (daySet)
            ApplyDaySet(dayLevel);
        else
            ApplyNightSet();
    }
    const float plainLevel = Mathf::Clamp(1.4f - L, 0.0f, 1.0f);
    if (isReverse) {
        float level = 1.0f;
        // By day with headlights on, ApplyDaySet has just stored the rain-dimmed level, so the
        // reverse lamp matches the headlights. In the other cases the field is overwritten, at
        // night too, which makes the next ApplyNightSet write again.
        if (isHeadLightOn && day) {
            level = headLightIntensity;
        } else {
            headLightIntensity = plainLevel;
            level = day ? plainLevel : 1.0f;
        }
        SetLamp(reverseLight, LampColour(1.0f, 1.0f, 1.0f, 0.2f, 0.1f, level));
    }
    if (isIndicating) {
        float level = 1.0f;
        // The indicator shares the headlight level only while reverse is on as well; otherwise it
        // takes the level without the rain term.
        if (isHeadLightOn && day && isReverse) {
            level = headLightIntensity;
        } else {
            headLightIntensity = plainLevel;
            level = day ? plainLevel : 1.0f;
        }
        SetLamp(indicatorLight, LampColour(1.0f, 0.2841876f, 0.0f, 0.4f, 0.2f, level));
    }
    if (!interiorLightOn) return;
    // By day the globals follow the light on each call, for example 0.4 and 0.4 * 0.4 = 0.16; at
    // night they are written once, then the marker skips them.
    if (day) {
        interiorLightIntensity = plainLevel;
        Shader::SetGlobalFloat(ids.interiorLight, interiorLightIntensity);
        Shader::SetGlobalFloat(ids.driverEmissive, 0.4f * interiorLightIntensity);
    } else if (interiorLightIntensity != NightValuesInPlace) {
        Shader::SetGlobalFloat(ids.interiorLight, 1.0f);
        Shader::SetGlobalFloat(ids.driverEmissive, 0.4f);
        interiorLightIntensity = NightValuesInPlace;
    }
}

}  // namespace Orvex
