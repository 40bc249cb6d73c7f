#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

class RectTransform;

// A value between minValue and maxValue picked by pressing or dragging along the slider. The
// fill rectangle stretches from the start to the value and the handle sits at the value, both
// inside their parents (the fill and handle areas).
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float minValue() const { return minimum; }
    float maxValue() const { return maximum; }
    bool wholeNumbers() const { return whole; }
    // Changing the range or whole-number mode re-clamps the value (notifying when it changes).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool value);

    float value() const;
    // Clamped into the range (and rounded, half to even, with whole numbers); raises
    // onValueChanged only when the stored value changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    static void Reflect(TypeBuilder<Slider>& type);

protected:
    void OnEnable() override;

private:
    void Set(float input, bool notify);
    float ClampValue(float input) const;
    void UpdateDrag(const PointerEventData& eventData);
    int Axis() const;
    bool Reversed() const;
    Ref<RectTransform> ClickRect() const;

    float minimum = 0.0f;
    float maximum = 1.0f;
    bool whole = false;
    float current = 0.0f;
    Vector2 grabOffset;
};
