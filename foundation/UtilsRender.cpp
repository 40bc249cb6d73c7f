/*
 * Swaps chosen materials under an object for private copies, and builds resized textures. For the
 * materials, the caller's map is both request and result: its keys say what to replace, and its
 * values hold the copies. Passing the same map again therefore reuses the copies for further
 * objects.
 */
#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "foundation/Utils.h"

namespace Orvex {

void Utils::GetInstancedMaterials(std::unordered_map<Ref<Material>, Ref<Material>>& materials,
                                  Ref<GameObject> target) {
    if (!target) return;
    // The working list is reused between calls so repeated paint changes allocate nothing.
    static auto& instancedMaterials = *new std::vector<Ref<Material>>();
    for (const Ref<Renderer>& renderer : target->GetComponentsInChildren<Renderer>(false)) {
        if (!renderer) continue;
        // The slot count stays valid through the loop because each write-back below sets a list of
        // the same length.
        const std::size_t slotCount = renderer->sharedMaterials().size();
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            const Ref<Material> source = renderer->sharedMaterials()[slot];
            if (!source) continue;
            auto entry = materials.find(source);
            if (entry == materials.end()) continue;
            // The list is read afresh for each replaced slot, so a replacement already made in an
            // earlier slot is kept when the whole list is set again.
            instancedMaterials = renderer->sharedMaterials();
            // A copy is made at the first use of a key whose value is still empty, so keys that no
            // renderer uses keep an empty value.
            if (!entry->second) {
                Ref<Material> copy = Material::Create(source->shader(), source->name() + " (Instance)");
                copy->CopyPropertiesFromMaterial(*source);
                entry->second = copy;
            }
            instancedMaterials[slot] = entry->second;
            renderer->SetSharedMaterials(instancedMaterials);
        }
    }
}

Ref<Texture2D> Utils::TextureResizer(Ref<Texture2D> texture2D, int targetX, int targetY) {
    // Created before the source is checked, so a missing source still yields a texture of the
    // requested size, with no pixels copied into it.
    Ref<Texture2D> resized = Texture2D::Create(targetX, targetY, TextureFormat::RGBA32, false);
    if (!texture2D || !resized) return resized;
    // Headless stand-in for drawing the source stretched into a render target: sample each target
    // pixel's centre bilinearly, as a stretched blit does.
    const int width = resized->width();
    const int height = resized->height();
    std::vector<Color> pixels(std::size_t(width) * std::size_t(height));
    // Rows are stored one after another. The half-pixel offset centres the samples: a width of 4
    // reads at 0.125, 0.375, 0.625 and 0.875.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * width + x] = texture2D->GetPixelBilinear(
                (float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
    resized->SetPixels(pixels);
    resized->Apply();
    return resized;
}

}  // namespace Orvex
