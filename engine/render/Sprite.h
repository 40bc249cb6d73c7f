#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Object.h"

class Texture2D;

// A rectangle of a texture drawn as a 2D image, with its pivot and scale.
class Sprite final : public Object {
public:
    Sprite() = default;
    // `pivot` is relative to the rectangle (0.5, 0.5 is its centre).
    static Ref<Sprite> Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                              float pixelsPerUnit = 100.0f);

    Ref<Texture2D> texture() const { return sourceTexture; }
    Rect rect() const { return area; }
    // The pivot in pixels from the rectangle's bottom-left corner.
    Vector2 pivot() const { return {normalizedPivot.x * area.width, normalizedPivot.y * area.height}; }
    Vector2 normalizedPivotPoint() const { return normalizedPivot; }
    float pixelsPerUnit() const { return unitPixels; }
    // Size in world units.
    Vector2 size() const { return {area.width / unitPixels, area.height / unitPixels}; }
    // The edges kept unstretched when sliced, in pixels: left, bottom, right, top.
    Vector4 border() const { return edges; }
    // Negative edges count as 0; edges wider or taller than the rectangle are cut to it.
    void SetBorder(Vector4 value);

private:
    Ref<Texture2D> sourceTexture;
    Rect area;
    Vector2 normalizedPivot{0.5f, 0.5f};
    float unitPixels = 100.0f;
    Vector4 edges;
};
