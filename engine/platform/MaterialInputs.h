#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Ref.h"

class Material;
class MaterialPropertyBlock;
class Texture;

// The values the scene programs read from a material: "_Color", "_MainTex" with its tiling and
// offset "_MainTex_ST", and "_EmissionColor". Each comes from the first that has it: the slot's
// property block, the renderer's property block, the material's own value, the global value,
// the shader's declared default; else white, no texture, (1, 1, 0, 0) and black.
//
// The game's own shaders also read named values, looked up the same way (see Looks in the
// source for which shader reads which name):
// - `glow`: lamp intensities ("LowBeamIntensity", ... "_Intensity", 2 for lit, 0 for dark) and the
//   bar lights ("_BarLights") make the surface glow with its own colour;
// - `mud` and `dust`: "_Dirtiness" and "_Dustiness" tint truck paint towards mud and dust, and the
//   globals "_TrailerDirtiness" and "_TrailerDustiness" the trailer's body ("Orvex/Trailer");
// - `wetness`: "_Wetness" and the global "_RainIntensity" darken the road;
// - `reflectivity` ("_Metallic" times "_CubemapIntensity") mirrors the ambient sky, turned by the
//   global matrix "_Rotation" (`rotation`).
struct MaterialInputs {
    Color color = Color(1, 1, 1, 1);
    Ref<Texture> mainTexture;
    Vector4 mainTextureST = Vector4(1, 1, 0, 0);
    Color emission = Color(0, 0, 0, 1);
    float glow = 0.0f;
    float mud = 0.0f;
    float dust = 0.0f;
    float wetness = 0.0f;
    float reflectivity = 0.0f;
    Matrix4x4 rotation = Matrix4x4::identity;

    static MaterialInputs Resolve(const Material& material, const MaterialPropertyBlock* rendererBlock,
                                  const MaterialPropertyBlock* slotBlock);
};
