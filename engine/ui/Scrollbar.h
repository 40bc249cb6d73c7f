#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

class RectTransform;

// A handle that slides along a track: `value` 0..1 is the handle's place, `size` 0..1 its
// length as a fraction of the track; with numberOfSteps > 1 the value snaps to that many stops.
class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return current; }
    // Clamped (and stepped); raises onValueChanged only when the value changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float size() const { return handleSize; }
    void SetSize(float value);
    int numberOfSteps() const { return steps; }
    void SetNumberOfSteps(int value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void UpdateVisuals();

    static void Reflect(TypeBuilder<Scrollbar>& type);

private:
    void Set(float input, bool notify);
    float Stepped(float input) const;
    void UpdateDrag(const PointerEventData& eventData);
    int Axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    // Pointer position along the track, 0..1 from its start (unclamped); empty without a track.
    bool PointerFraction(const PointerEventData& eventData, float& fraction) const;

    float current = 0.0f;
    float handleSize = 0.2f;
    int steps = 0;
    float grabOffset = 0.0f;  // pointer minus handle centre, in track fractions
};
