#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Ref.h"

class Material;
class MaterialPropertyBlock;
class Texture;

// The values the scene programs read from a material: "_Color", "_MainTex" with its tiling and
// offset "_MainTex_ST", and "_EmissionColor". Each comes from the first that has it: the slot's
// property block, the renderer's property block, the material's own value, the global value,
// the shader's declared default; else white, no texture, (1, 1, 0, 0) and black.
struct MaterialInputs {
    Color color = Color(1, 1, 1, 1);
    Ref<Texture> mainTexture;
    Vector4 mainTextureST = Vector4(1, 1, 0, 0);
    Color emission = Color(0, 0, 0, 1);

    static MaterialInputs Resolve(const Material& material, const MaterialPropertyBlock* rendererBlock,
                                  const MaterialPropertyBlock* slotBlock);
};
