#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;

class RectTransform;
class Scrollbar;

// A viewport onto a larger content rectangle that the player drags or scrolls. Positions are
// normalised per axis: 0 shows the content's left or bottom edge, 1 its right or top edge.
//
// - Clamped movement never shows beyond the content; Elastic lets a drag pull past the edge and
//   springs back (elasticity seconds); Unrestricted does neither.
// - With inertia the content keeps moving after a drag and slows by decelerationRate per second.
// - onValueChanged reports the normalised position whenever the content moved in a frame.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the own rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Vector2 velocity() const { return speed; }
    void StopMovement() { speed = Vector2::zero; }
    // Moves the content the least distance that shows the whole child (a descendant of the
    // content) in the viewport, within the content's bounds.
    void ScrollToChild(const RectTransform& child);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<ScrollRect>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Late); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Ref<RectTransform> ViewRect() const;
    // Bounds of the view and of the content in the view's local space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // How far the content at `delta` from its place would show beyond its edges.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars();
    void OnScrollbarValue(int axis, float value);

    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    Vector2 speed;
    Vector2 previousPosition;
    bool hasPrevious = false;
    Event<float>::Id horizontalListener = 0;
    Event<float>::Id verticalListener = 0;
    bool updatingScrollbars = false;
};
