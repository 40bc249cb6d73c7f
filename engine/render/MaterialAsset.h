#pragma once
#include <memory>
#include <string>
#include <string_view>

class Material;

// Material files of the resources ("<path>.mat", JSON), so templates can share materials by path:
//
//   {"name": "Glass", "shader": "Orvex/Truck", "renderQueue": 2500, "keywords": ["_EMISSION"],
//    "values": {"_Metallic": 0.2, "_BaseColor": [1, 1, 1, 0.5], "_StencilRef": {"int": 3},
//               "_Skin": {"texture": "Vehicle/Truck/Shared/Textures/Skin"}}}
//
// - `shader` must name a known shader; `name` defaults to the file's name; `renderQueue` is
//   -1 (the shader's) or 0 .. 5000.
// - A value is a number (float), {"int": n}, four numbers (colour or vector), sixteen numbers (a
//   matrix, row by row) or {"texture": path} (a texture of the resources; null clears it).
// - A file that breaks any rule logs one error naming the file and what is wrong, and gives no
//   material; at most 256 values and 64 keywords.
class MaterialAsset {
public:
    static constexpr std::size_t MaxBytes = 1u << 20;
    static constexpr std::size_t MaxValues = 256;

    // The material of a file's text; `source` names it in messages and gives the default name.
    static std::unique_ptr<Material> Read(std::string_view text, const std::string& source);
    // Lets Resources::Load<Material> read ".mat" files; safe to call again.
    static void RegisterLoader();
};
