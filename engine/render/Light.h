#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

enum class LightType : std::uint8_t { Spot, Directional, Point, Area };
enum class LightShadows : std::uint8_t { None, Hard, Soft };

// A light source; headless it keeps what it would light with.
class Light final : public Behaviour {
public:
    Light() { SetFrameSteps(FrameSteps::None); }
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    float innerSpotAngle = 21.8f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    float bounceIntensity = 1.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Ref<class Texture> cookie;

    static void Reflect(TypeBuilder<Light>& type);
};

// The glare of a bright light seen by the camera, scaled by its brightness.
class LensFlare final : public Behaviour {
public:
    LensFlare() { SetFrameSteps(FrameSteps::None); }
    float brightness = 1.0f;
    float fadeSpeed = 3.0f;
    Color color{1, 1, 1, 1};

    static void Reflect(TypeBuilder<LensFlare>& type);
};
