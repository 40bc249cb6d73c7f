/*
 * Exposes the opaque-texture flag and the volume update, which just raises a counter, to the
 * reflection system.
 */
#include "engine/render/CameraRenderOptions.h"

#include "engine/scene/Reflection.h"

void CameraRenderOptions::Reflect(TypeBuilder<CameraRenderOptions>& type) {
    type.Base<Behaviour>()
        .Field("requiresOpaqueTexture", &CameraRenderOptions::requiresOpaqueTexture)
        .Method("UpdateVolumeStack", &CameraRenderOptions::UpdateVolumeStack);
}
