/*
 * Measures the shown sprite in canvas units, and takes both the layout's preferred size and the
 * native size from that one measure. A change of sprite, multiplier or canvas reference therefore
 * affects both. The fill amount is kept apart and has no part in the measuring.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageSprite.h"

void Image::SetFillAmount(float amount) {
    fill = std::clamp(amount, 0.0f, 1.0f);
}

Vector2 Image::SpriteSize() const {
    const Ref<Sprite> shown = activeSprite();
    if (!shown) return Vector2::zero;
    const Ref<Canvas> c = canvas();
    const float referencePixelsPerUnit = c ? c->rootCanvas()->referencePixelsPerUnit : 100.0f;
    const ImageSprite::Info info = ImageSprite::Describe(shown);
    // Avoids dividing by zero; such a sprite counts as one canvas unit per pixel.
    if (info.pixelsPerUnit <= 0.0f) return info.pixelSize;
    // Sprites are authored at their own pixels per unit; the canvas measures in its reference.
    const float factor = referencePixelsPerUnit / (info.pixelsPerUnit * pixelsPerUnitMultiplier);
    // A 200 x 100 sprite at 50 pixels per unit, with reference 100 and multiplier 1, gets factor 2
    // and measures 400 x 200.
    return info.pixelSize * factor;
}

void Image::SetNativeSize() {
    const Ref<RectTransform> rect = rectTransform();
    if (!rect || !activeSprite()) return;
    const Vector2 size = SpriteSize();
    // Native size means the rectangle's own size equals the sprite's: collapse the anchors.
    rect->SetAnchorMax(rect->anchorMin());
    // The size delta is the full size only while the anchors coincide, so they are collapsed
    // first.
    rect->SetSizeDelta(size);
    SetLayoutDirty();
}

float Image::preferredWidth() const {
    return SpriteSize().x;
}
float Image::preferredHeight() const {
    return SpriteSize().y;
}

// The fill amount is written through its setter, so reflected values are clamped too.
void Image::Reflect(TypeBuilder<Image>& type) {
    type.Base<MaskableGraphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}
