#pragma once
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/MaskableGraphic.h"

template <class T>
class TypeBuilder;

class Sprite;

// A sprite drawn in the rectangle: whole (simple), nine-sliced, tiled or partly filled.
class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial
    // origins 0..3 count corners or edges from the bottom(-left), clockwise.

    Ref<Sprite> sprite;
    Ref<Sprite> overrideSprite;  // shown instead of `sprite` while set
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1.0f;

    float fillAmount() const { return fill; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    Ref<Sprite> activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

    // Size of the active sprite in canvas units (0 x 0 without one).
    Vector2 SpriteSize() const;
    void SetNativeSize() override;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;

    static void Reflect(TypeBuilder<Image>& type);

private:
    float fill = 1.0f;
};
