#pragma once
#include <array>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Transform.h"

template <class T>
class TypeBuilder;

// A Transform for 2D layout: a rectangle placed by anchors in its parent's rectangle.
//
// - Anchors (0..1 of the parent rect) mark a reference area; the rect's size is the anchored
//   span of the parent's size plus `sizeDelta`. A root, or a child of a plain Transform, has a rect
//   of exactly `sizeDelta`.
// - `anchoredPosition` is the pivot's offset from the anchor reference point (the point of the
//   anchor area at the pivot's fraction). The local position's x and y are kept equal to that
//   point plus the anchored position: changing anchors, pivot or size keeps the anchored positions
//   of this rect and of every rect below, as a layout expects.
// - `rect` is in the transform's own space, relative to the pivot. Its size is cached: a change of
//   this rect or a parent marks the rects below for recomputing, so reading it costs O(1).
// - Corners are in the order bottom-left, top-left, top-right, bottom-right.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(Vector2 value);
    Vector2 pivot() const { return pivotValue; }
    void SetPivot(Vector2 value);
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(Vector2 value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    // Lower-left corner relative to the lower-left anchor; upper-right relative to upper-right.
    Vector2 offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDeltaValue, pivotValue); }
    void SetOffsetMin(Vector2 value);
    Vector2 offsetMax() const {
        return anchoredPosition() + Vector2::Scale(sizeDeltaValue, Vector2::one - pivotValue);
    }
    void SetOffsetMax(Vector2 value);

    Rect rect() const;
    // Sets sizeDelta so the rect is `size` long on the axis with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    static void Reflect(TypeBuilder<RectTransform>& type);
protected:
    void ParentChanged() override;

private:
    const RectTransform* ParentRect() const;
    Vector2 Size() const;
    // Marks this rect's size and those of the rects below it for recomputing.
    void MarkRectDirty();
    Vector2 AnchorReference() const;
    // Runs a change of this rect, keeping the anchored positions of this rect and those below.
    template <class F>
    void ChangeRect(F&& change);

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};

    // Cache of the rect's size. Invariant: a dirty rect has only dirty rects below it (through
    // RectTransform children), so marking stops at the first one already dirty.
    mutable Vector2 cachedSize;
    mutable bool sizeDirty = true;
};
