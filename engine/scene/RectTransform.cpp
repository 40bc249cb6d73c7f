/*
 * Lays out rectangles on top of Transform. The local position is what is stored; the anchored
 * position is derived from it by subtracting a reference point in the parent's rect. Changing
 * anchors, pivot or size moves that reference, so those setters go through ChangeRect, which puts
 * the anchored positions back afterwards. Sizes are cached and recomputed on demand, and marking a
 * rect dirty also marks the rects below it.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/Reflection.h"

#include <vector>

namespace {
struct Saved {
    RectTransform* rect;
    Vector2 anchored;
};

// The rects whose anchor reference a change of `rect` can move: the rect and its children, and
// below a child only when the child's size follows its parent's (anchors apart on some axis).
void Collect(RectTransform& rect, std::vector<Saved>& out, bool withChildren) {
    out.push_back({&rect, rect.anchoredPosition()});
    if (!withChildren) return;
    for (int i = 0; i < rect.childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i).Get()))
            Collect(*child, out, child->anchorMin() != child->anchorMax());
    }
}
}  // namespace

// Anchored positions must be read before the change, while the old references still apply. For
// example, a child anchored to the right edge at x -10, in a parent 100 wide with pivot 0.5, has
// local x 50 - 10 = 40. When the parent grows to 200, the reference moves to 100 and the child is
// put at 90.
template <class F>
void RectTransform::ChangeRect(F&& change) {
    std::vector<Saved> saved;
    Collect(*this, saved, true);
    change();
    sizeDirty = false;  // so the marking below reaches every rect under this one
    MarkRectDirty();
    for (const Saved& s : saved) s.rect->SetAnchoredPosition(s.anchored);
}

void RectTransform::MarkRectDirty() {
    // Stopping here relies on everything below a dirty rect being dirty too. Size keeps this true,
    // because computing a child's size first computes its parent's.
    if (sizeDirty) return;
    sizeDirty = true;
    for (int i = 0; i < childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i).Get())) child->MarkRectDirty();
}

void RectTransform::ParentChanged() {
    sizeDirty = false;
    MarkRectDirty();
}

const RectTransform* RectTransform::ParentRect() const {
    return dynamic_cast<const RectTransform*>(parent().Get());
}

// Adds the parent's size times the anchor spread to the size delta: a parent 200 wide, anchors
// 0.25 and 0.75 and a delta of 10 give 110. Without a RectTransform parent the delta is the whole
// size.
Vector2 RectTransform::Size() const {
    if (sizeDirty) {
        Vector2 size = sizeDeltaValue;
        if (const RectTransform* p = ParentRect())
            size = size + Vector2::Scale(p->Size(), anchorMaxValue - anchorMinValue);
        cachedSize = size;
        sizeDirty = false;
    }
    return cachedSize;
}

Rect RectTransform::rect() const {
    const Vector2 size = Size();
    // The origin is the pivot, so width 100 with pivot 0.25 spans x -25 to 75.
    return Rect(-pivotValue.x * size.x, -pivotValue.y * size.y, size.x, size.y);
}

// The point between the anchors picked by the pivot, in the parent's local space. With no parent
// rect it is zero, and the anchored position equals the local x and y.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = ParentRect();
    if (p == nullptr) return Vector2::zero;
    const Rect parentRect = p->rect();
    const Vector2 fraction = anchorMinValue + Vector2::Scale(anchorMaxValue - anchorMinValue, pivotValue);
    return parentRect.Position() + Vector2::Scale(parentRect.Size(), fraction);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 local = localPosition();
    return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    const Vector2 at = AnchorReference() + value;
    SetLocalPosition(Vector3(at.x, at.y, localPosition().z));
}

void RectTransform::SetAnchorMin(Vector2 value) {
    ChangeRect([&] { anchorMinValue = value; });
}

void RectTransform::SetAnchorMax(Vector2 value) {
    ChangeRect([&] { anchorMaxValue = value; });
}

void RectTransform::SetPivot(Vector2 value) {
    ChangeRect([&] { pivotValue = value; });
}

void RectTransform::SetSizeDelta(Vector2 value) {
    ChangeRect([&] { sizeDeltaValue = value; });
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, raising the
// offset by 20 shrinks the size by 20 and shifts the pivot by 10, so the left edge moves 20 and
// the right edge 0.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, Vector2::one - pivotValue);
    SetSizeDelta(sizeDeltaValue - offset);
    SetAnchoredPosition(anchored);
}

// The mirror case: the size grows by the offset and the pivot shifts by its own share of it, which
// holds the lower-left corner still.
void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 offset = value - offsetMax();
    const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, pivotValue);
    SetSizeDelta(sizeDeltaValue + offset);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = int(axis);
    const RectTransform* p = ParentRect();
    const float parentSize = p != nullptr ? p->rect().Size()[i] : 0.0f;
    Vector2 delta = sizeDeltaValue;
    // Takes off what the anchors already contribute: for size 150 in a parent of 200 with anchors
    // 0.25 and 0.75, the delta is 50.
    delta[i] = size - parentSize * (anchorMaxValue[i] - anchorMinValue[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float anchor = farEdge ? 1.0f : 0.0f;
    Vector2 min = anchorMinValue, max = anchorMaxValue, delta = sizeDeltaValue;
    min[i] = anchor;
    max[i] = anchor;
    delta[i] = size;
    Vector2 anchored = anchoredPosition();
    // Measured from the edge to the pivot. Inset 10, size 50 and pivot 0.5 give 35 from the left
    // edge, or -35 from the right. The other axis keeps its value.
    anchored[i] = farEdge ? -inset - size * (1.0f - pivotValue[i]) : inset + size * pivotValue[i];
    ChangeRect([&] {
        anchorMinValue = min;
        anchorMaxValue = max;
        sizeDeltaValue = delta;
    });
    SetAnchoredPosition(anchored);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    // Corners run clockwise from the lower left with y up; GetWorldCorners keeps this order.
    const Rect r = rect();
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners) c = TransformPoint(c);
    return corners;
}

// Anchors and pivot before the position and size that are measured against them.
void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    // SetSizeDelta preserves the anchored position, so applying the size after it does not undo
    // it.
    type.Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}
