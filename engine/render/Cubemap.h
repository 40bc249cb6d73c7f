#pragma once
#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

// A six-faced texture (reflections, skies). Headless it holds its size, format and name.
class Cubemap final : public Texture {
public:
    Cubemap() : Cubemap(64) {}
    explicit Cubemap(int faceSize, TextureFormat format = TextureFormat::RGBA32) : pixelFormat(format) {
        widthPixels = heightPixels = std::max(faceSize, 1);
    }
    TextureDimension dimension() const override { return TextureDimension::Cube; }
    TextureFormat format() const { return pixelFormat; }

private:
    TextureFormat pixelFormat;
};
