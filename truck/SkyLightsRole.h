#pragma once
#include <vector>

#include "engine/scene/Ref.h"

class Material;

namespace Orvex {

// What the truck assembly hands to the sky (GameManager.skyValues): the player truck's lamp
// materials, the headlight colours of bar lamps and the beacon materials; and the weather the
// truck's no-rain zones read and steer. The world's sky values implement it beside SkyRole; until
// then the assembly's sky steps write nothing.
class SkyLightsRole {
public:
    enum class Condition { Clear = 0, Rainy = 1, Cloudy = 2, Foggy = 3, AfterRain = 4, None = 5 };

    virtual ~SkyLightsRole() = default;
    Ref<Material> headlightLow;
    Ref<Material> headlightHigh;
    Ref<Material> headlightFlare;
    Ref<Material> brakeLight;
    Ref<Material> indicatorLight;
    Ref<Material> reverseLight;
    float headLightColorR = 1.0f, headLightColorG = 1.0f, headLightColorB = 1.0f;
    float headLightHighColorR = 1.0f, headLightHighColorG = 1.0f, headLightHighColorB = 1.0f;
    std::vector<Ref<Material>> beacons;  // appended by the assembly
    bool updateHeadLightIntensity = false;

    // The sky's time of day in hours (0 .. 24); the trailer's dirt model dries by it. Not pure, so
    // a sky that only takes the lamps need not tell it (it reads midnight).
    virtual float hour() const { return 0.0f; }
    // Wets the coupled trailer and gives it its rain particles (at coupling in rain); a sky
    // without rain does nothing.
    virtual void SetTrailerRainParticles() {}
    // Written by the truck's light switch: the headlights are on; their strength for the beam and
    // whether the camera is in the cab (a sky without lamps does nothing).
    bool isHeadLightOn = false;
    virtual void SetHeadlightIntensity(bool /*isLowBeam*/, bool /*isInterior*/) {}
    // Re-applies the light materials (the cab light's button calls it); a sky without lamps does
    // nothing.
    virtual void SetHeadLightValues() {}
    // Written by the cab panel.
    bool interiorLightOn = false;
    float interiorLightIntensity = 0.0f;
    bool isBraking = false;      // the brake lights are on
    bool isReverse = false;      // the reverse lamps are on
    bool isIndicating = false;   // a turn signal or the hazard lights blink
    bool postProcessing = true;  // the night brake glow is dimmer without post-processing
    // Weather.
    Condition currentWeather = Condition::Clear;
    Condition nextWeather = Condition::Clear;
    int nextWeatherTime = 0;  // s
    bool stopRainArea = false;
    float rainIntensity = 0.0f;              // 0 .. 1
    std::vector<Ref<Material>> rainWindows;  // the cab's rain-glass materials
    // Records that the player is in a no-rain zone (copying the current wetness into the low
    // rain-drop intensity) or has left it; a sky without rain does nothing.
    virtual void SetNoRainArea(bool /*inNoRain*/) {}
};

}  // namespace Orvex
