/*
 * Adds the texture and its uv rectangle to the fields MaskableGraphic reflects.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Reflection.h"

void RawImage::Reflect(TypeBuilder<RawImage>& type) {
    type.Base<MaskableGraphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}
