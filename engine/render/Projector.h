#pragma once
#include <cstdint>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Material;

// Casts its material's "_MainTex" times "_Color" along its forward axis through a frustum (a
// perspective one of `fieldOfView` degrees, or an orthographic box of half height
// `orthographicSize`) onto what lies between its near and far planes. A material whose shader name
// contains "Multiply" multiplies surfaces by the texture as a decal (by its alpha); any other adds
// it as light, a textured spot light. Objects on `ignoreLayers` receive nothing.
class Projector final : public Behaviour {
public:
    Projector() { SetFrameSteps(FrameSteps::None); }
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    Ref<Material> material;
    std::uint32_t ignoreLayers = 0;

    static void Reflect(TypeBuilder<Projector>& type);
};
