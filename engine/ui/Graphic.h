#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Camera;
class Canvas;
class Material;
class RectTransform;

// Something drawn on a canvas: a colour, an optional material and whether it takes pointer hits.
// `tint` and `rendererAlpha` are the renderer's own colour and alpha, changed by selectable
// transitions and toggles without touching `color`; the drawn colour is color x tint with alpha
// also times rendererAlpha and the alpha groups above.
class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;
    Ref<Material> material;
    Color tint = Color::white;
    float rendererAlpha = 1.0f;

    Ref<RectTransform> rectTransform() const;
    // The nearest enabled canvas at or above the object.
    Ref<Canvas> canvas() const;

    // Transitions set the target at once (no renderer animates them headless).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color DrawnColor() const;

    // True when the screen point hits this graphic: a raycast target, active and enabled, the
    // point inside its rectangle, and no alpha group that lets pointers through or mask that
    // clips the point on the way up to the canvas.
    virtual bool Raycast(Vector2 screenPoint, const Ref<Camera>& eventCamera) const;

    // Sets the rectangle to the content's own size (a sprite's or a texture's); nothing by default.
    virtual void SetNativeSize() {}
    // Asks the layout containing this graphic to rebuild (its content or visibility changed).
    void SetLayoutDirty();

    static void Reflect(TypeBuilder<Graphic>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override { SetLayoutDirty(); }
    void OnDisable() override { SetLayoutDirty(); }
};
