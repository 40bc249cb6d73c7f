/*
 * Turns pointer positions on a colour wheel into hue, saturation and value. A press decides which
 * part it landed on, and drags keep editing that part until release. GetRelativePosition stores
 * the pointer in pos, which the two conversion helpers then read, so it has to succeed before they
 * run. ApplyColor then sends the result to the material and to the listeners.
 */
#include "foundation/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace Orvex {

int ColorPicker::_HSV() {
    static const int id = Shader::PropertyToID("_HSV");
    return id;
}
int ColorPicker::_AspectRatio() {
    static const int id = Shader::PropertyToID("_AspectRatio");
    return id;
}
int ColorPicker::_HueCircleInner() {
    static const int id = Shader::PropertyToID("_HueCircleInner");
    return id;
}
int ColorPicker::_SVSquareSize() {
    static const int id = Shader::PropertyToID("_SVSquareSize");
    return id;
}

void ColorPicker::Awake() {
    SetFrameSteps(FrameSteps::Update);
    rectTransform = GetComponent<RectTransform>();
    image = GetComponent<Image>();
    ApplyColor();
}

void ColorPicker::Update() {
    if (!rectTransform) return;
    rect = rectTransform->rect();
    // The ratio is sent again on each update so that it follows a resized rectangle; a zero height
    // is skipped because it would divide by zero.
    if (image && image->material && rect.height != 0.0f)
        image->material->SetFloat(_AspectRatio(), rect.width / rect.height);
}

Color ColorPicker::color() const {
    return Color::HSVToRGB(h, s, v);
}

void ColorPicker::SetColor(Color value) {
    Color::RGBToHSV(value, h, s, v);
    // With triggerOnChange off, h, s and v change silently, and the material and listeners keep
    // the old colour until ApplyColor is called.
    if (triggerOnChange) ApplyColor();
}

void ColorPicker::ApplyColor() {
    // Without an image even the event is withheld; with an image that has no material, the event
    // is still raised.
    if (!image) return;
    if (image->material) image->material->SetVector(_HSV(), {h, s, v, 0.0f});
    onColorChanged.Invoke(color());
}

float ColorPicker::MaterialFloat(int id) const {
    return image && image->material ? image->material->GetFloat(id) : 0.0f;
}

Rect ColorPicker::GetSquaredRect() {
    // A missing transform gives an empty rectangle, whose zero side makes GetRelativePosition
    // return nothing.
    rect = rectTransform ? rectTransform->rect() : Rect();
    smallestDimension = std::min(rect.width, rect.height);
    const Vector2 centre = rect.Center();
    return {centre.x - smallestDimension * 0.5f, centre.y - smallestDimension * 0.5f, smallestDimension,
            smallestDimension};
}

std::optional<Vector2> ColorPicker::GetRelativePosition(const PointerEventData& pointer) {
    const Rect square = GetSquaredRect();
    if (!rectTransform || square.width <= 0.0f) return std::nullopt;
    const std::optional<Vector2> local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *rectTransform, pointer.position, pointer.pressEventCamera);
    if (!local) return std::nullopt;
    rtPos = *local;
    // For a square of side 200 starting at (-100, -100), the local point (50, 0) becomes (150,
    // 100) / 200 - 0.5 = (0.25, 0).
    pos = (rtPos - Vector2(square.x, square.y)) / square.width - Vector2(0.5f, 0.5f);
    return pos;
}

void ColorPicker::HueFromAngle() {
    // atan2 times 1/(2 pi) lies between -0.5 and 0.5; adding 1 and taking the remainder wraps it
    // into 0 to 1. Straight down gives -0.25 and so 0.75, straight up 0.25 and so 1.25, which
    // wraps to 0.25.
    h = std::fmod(std::atan2(pos.y, pos.x) * RECIP2PI + 1.0f, 1.0f);
}

void ColorPicker::SaturationAndValueFromPoint() {
    size = MaterialFloat(_SVSquareSize());
    // A zero half side would make both interpolations divide by zero.
    if (size == 0.0f) {
        s = 0;
        v = 0;
        return;
    }
    // Maps -size..size to 0..1: with a half side of 0.2, x = 0.1 gives 0.3 / 0.4 = 0.75. The clamp
    // holds the value at the edge when a drag leaves the square.
    s = std::clamp(InverseLerpUnclamped(-size, size, pos.x), 0.0f, 1.0f);
    v = std::clamp(InverseLerpUnclamped(-size, size, pos.y), 0.0f, 1.0f);
}

void ColorPicker::OnPointerDown(PointerEventData& eventData) {
    if (!GetRelativePosition(eventData)) return;
    r = pos.Magnitude();
    const float squareHalfSide = MaterialFloat(_SVSquareSize());
    // The ring is tested first and excludes both its radii. A press that hits neither ring nor
    // square leaves pointerDownLocation alone, so after a normal release it is still Outside and
    // the drag is ignored.
    if (r < 0.5f && r > MaterialFloat(_HueCircleInner())) {
        pointerDownLocation = PointerDownLocation::HueCircle;
        HueFromAngle();
        ApplyColor();
    } else if (std::abs(pos.x) <= squareHalfSide && std::abs(pos.y) <= squareHalfSide) {
        pointerDownLocation = PointerDownLocation::SVSquare;
        SaturationAndValueFromPoint();
        ApplyColor();
    }
}

void ColorPicker::OnDrag(PointerEventData& eventData) {
    if (pointerDownLocation == PointerDownLocation::Outside || !GetRelativePosition(eventData)) return;
    // Goes by where the press began, not by where the pointer is now, so dragging from the ring
    // across the square keeps changing the hue.
    if (pointerDownLocation == PointerDownLocation::HueCircle)
        HueFromAngle();
    else
        SaturationAndValueFromPoint();
    ApplyColor();
}

void ColorPicker::OnPointerUp(PointerEventData&) {
    pointerDownLocation = PointerDownLocation::Outside;
    // Raised on every release, including one whose press picked nothing.
    afterColorChanged.Invoke(color());
}

void ColorPicker::Reflect(TypeBuilder<ColorPicker>& type) {
    type.Base<Behaviour>()
        .Field("h", &ColorPicker::h)
        .Field("s", &ColorPicker::s)
        .Field("v", &ColorPicker::v)
        .Field("triggerOnChange", &ColorPicker::triggerOnChange)
        .Field("colorPickerShader", &ColorPicker::colorPickerShader)
        .Field("onColorChanged", &ColorPicker::onColorChanged)
        .Field("afterColorChanged", &ColorPicker::afterColorChanged)
        .Property("color", &ColorPicker::color, &ColorPicker::SetColor)
        .Method("ApplyColor", &ColorPicker::ApplyColor);
}

}  // namespace Orvex
