#pragma once
#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

template <class T>
class TypeBuilder;

// A texture that cameras draw into. Headless it holds its description; `Create` allocates it
// (marks it created) and `Release` frees it.
class RenderTexture final : public Texture {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int width, int height, int depthBits = 24, TextureFormat format = TextureFormat::ARGB32);
    static Ref<RenderTexture> CreateAsset(int width, int height, int depthBits = 24,
                                          TextureFormat format = TextureFormat::ARGB32);

    TextureDimension dimension() const override { return TextureDimension::Tex2D; }
    int depth() const { return depthBits; }
    TextureFormat format() const { return pixelFormat; }
    // Sizes can change only while the texture is not created.
    bool SetSize(int width, int height);

    bool Create();
    void Release() { created = false; }
    bool IsCreated() const { return created; }

    int antiAliasing = 1;
    bool useMipMap = false;

    static void Reflect(TypeBuilder<RenderTexture>& type);

private:
    int depthBits = 24;
    TextureFormat pixelFormat = TextureFormat::ARGB32;
    bool created = false;
};
