#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;
class Camera;
class Image;
class RectTransform;
class Shader;

namespace Orvex {

// The paint colour wheel: a ring of hues around a square of saturation (across) and value (up),
// drawn by the image's material. A press in the ring picks the hue from its angle, a press in the
// square picks saturation and value, and a drag goes on with what the press started on (the
// square's values clamped at its edges). onColorChanged follows every applied change,
// afterColorChanged the release.
//
// - Positions are in picking-square units: the largest square centred in the rectangle has side
//   1 and centre 0. The material gives the ring's inner radius ("_HueCircleInner", the outer one
//   is 0.5) and the square's half side ("_SVSquareSize").
// - A picker whose rectangle has a zero side picks nothing; one without an image still converts
//   colours but draws and reports nothing.
class ColorPicker : public Behaviour,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
public:
    enum class PointerDownLocation : std::int32_t { HueCircle = 0, SVSquare = 1, Outside = 2 };

    float h = 0, s = 0, v = 0;
    bool triggerOnChange = true;
    static constexpr float RECIP2PI = 0.15915494f;
    Ref<Shader> colorPickerShader;  // not read: the image's material draws
    PointerDownLocation pointerDownLocation = PointerDownLocation::Outside;
    Ref<RectTransform> rectTransform;
    Ref<Image> image;
    Rect rect;
    float smallestDimension = 0;
    Vector2 rtPos;
    Vector2 pos;
    float r = 0;
    float size = 0;
    Event<Color> onColorChanged;
    Event<Color> afterColorChanged;

    // The colour of (h, s, v), alpha 1.
    Color color() const;
    // Takes the colour's hue, saturation and value; applies it when triggerOnChange.
    void SetColor(Color value);
    // Pushes (h, s, v) to the material and raises onColorChanged; nothing without an image.
    void ApplyColor();

    // The largest square centred in the rectangle, in its local coordinates.
    Rect GetSquaredRect();
    // The pointer relative to the picking square; empty when it cannot be placed (a zero side).
    std::optional<Vector2> GetRelativePosition(const PointerEventData& pointer);
    static float InverseLerpUnclamped(float min, float max, float value) {
        return (value - min) / (max - min);
    }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // Material value ids, looked up once.
    static int _HSV();
    static int _AspectRatio();
    static int _HueCircleInner();
    static int _SVSquareSize();

    static void Reflect(TypeBuilder<ColorPicker>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    float MaterialFloat(int id) const;
    void HueFromAngle();
    void SaturationAndValueFromPoint();
};

}  // namespace Orvex
