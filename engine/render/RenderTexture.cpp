/*
 * Describes a render target by size, depth and format, with a flag for whether it is created. The
 * size is fixed while that flag is set, so resizing goes Release(), SetSize(), Create().
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflection.h"

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format)
    : depthBits(depthBits), pixelFormat(format) {
    // Sizes are clamped, not rejected: a width of 0 becomes 1. They are set in the body because
    // they are inherited members.
    widthPixels = std::clamp(width, 1, Texture2D::MaxImageSide);
    heightPixels = std::clamp(height, 1, Texture2D::MaxImageSide);
}

Ref<RenderTexture> RenderTexture::CreateAsset(int width, int height, int depthBits, TextureFormat format) {
    return RuntimeAssets::Keep(std::make_unique<RenderTexture>(width, height, depthBits, format));
}

bool RenderTexture::SetSize(int width, int height) {
    if (created) {
        Log::Error("RenderTexture", "cannot resize \"" + name() + "\" while it is created; release it first");
        return false;
    }
    widthPixels = std::clamp(width, 1, Texture2D::MaxImageSide);
    heightPixels = std::clamp(height, 1, Texture2D::MaxImageSide);
    return true;
}

// Safe to repeat, as it just sets the flag; it does not fail.
bool RenderTexture::Create() {
    created = true;
    return true;
}

void RenderTexture::Reflect(TypeBuilder<RenderTexture>& type) {
    type.Base<Texture>();
}
