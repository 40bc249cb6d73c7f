#pragma once
#include <cstdint>
#include <string>

#include "engine/render/ShaderValues.h"

// What a shader property holds, as its declaration says (for exporters and editors).
enum class ShaderPropertyType : std::uint8_t { Color, Vector, Float, Range, Texture, Int };
// The texture shape a texture property expects.
enum class TextureDimension : std::uint8_t { None, Tex2D, Tex3D, Cube };

// One declared property of a shader, with its default value.
struct ShaderProperty {
    std::string name;
    int id = 0;  // Shader::PropertyToID(name)
    ShaderPropertyType type = ShaderPropertyType::Float;
    TextureDimension textureDimension = TextureDimension::None;
    ShaderValues::Value defaultValue = 0.0f;
};
