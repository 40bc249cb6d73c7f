/*
 * Gives textures a shared size and sampling state, while each concrete class reports its own shape
 * and may override the mipmap count.
 */
#pragma once
#include <cstdint>

#include "engine/render/ShaderProperty.h"
#include "engine/scene/Object.h"

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrapMode : std::uint8_t { Repeat, Clamp, Mirror, MirrorOnce };

// The common part of every texture: size, sampling state and shape.
class Texture : public Object {
public:
    int width() const { return widthPixels; }
    int height() const { return heightPixels; }
    virtual TextureDimension dimension() const = 0;
    virtual int mipmapCount() const { return 1; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;

protected:
    // The size starts at 0 by 0, so a derived class has to set both sides itself.
    Texture() = default;
    int widthPixels = 0;
    int heightPixels = 0;
};
