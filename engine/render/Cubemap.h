#pragma once
#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

template <class T>
class TypeBuilder;

// A six-faced texture (reflections, skies). Headless it holds its size, format and name.
class Cubemap final : public Texture {
public:
    Cubemap() : Cubemap(64) {}
    explicit Cubemap(int faceSize, TextureFormat format = TextureFormat::RGBA32) : pixelFormat(format) {
        widthPixels = heightPixels = std::max(faceSize, 1);
    }
    TextureDimension dimension() const override { return TextureDimension::Cube; }
    TextureFormat format() const { return pixelFormat; }

    static void Reflect(TypeBuilder<Cubemap>& type);

private:
    TextureFormat pixelFormat;
};
