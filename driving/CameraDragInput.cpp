/*
 * Turns one frame of mouse or touch state into either a drag scaled by the caller's speeds or a
 * pinch in pixels. Read tests the drag area first, then takes the mouse path or the finger path.
 * Nothing is kept between frames, so a result left at its defaults means there was no usable
 * input.
 */
#include "driving/CameraDragInput.h"

#include "driving/CameraMode.h"
#include "engine/device/Application.h"
#include "engine/input/Input.h"

namespace Orvex {
namespace {

// Touch movement in pixels is scaled down to the mouse axes' range.
constexpr float TouchScale = 0.065f;

bool Moving(const Touch& touch) {
    return touch.phase == TouchPhase::Moved;
}

}  // namespace

bool CameraDragInput::DesktopInput() {
    return Application::IsEditor() || !Application::IsMobilePlatform();
}

CameraDragInput CameraDragInput::Read(bool desktop, bool areaPressed, float horizontalSpeed,
                                      float verticalSpeed) {
    CameraDragInput input;
    if (!areaPressed) return input;
    if (desktop) {
        if (!Input::GetMouseButton(0)) return input;
        input.dragged = true;
        input.drag = {CameraMode::GetInputForAxis("Mouse X") * horizontalSpeed,
                      CameraMode::GetInputForAxis("Mouse Y") * verticalSpeed};
        return input;
    }
    const auto drag = [&](const Touch& touch) {
        input.dragged = true;
        input.drag = {touch.deltaPosition.x * horizontalSpeed * TouchScale,
                      touch.deltaPosition.y * verticalSpeed * TouchScale};
    };
    if (Input::TouchCount() == 1) {
        if (const Touch touch = Input::GetTouch(0); Moving(touch)) drag(touch);
    } else if (Input::TouchCount() == 2) {
        const Touch a = Input::GetTouch(0);
        const Touch b = Input::GetTouch(1);
        // Two moving fingers give a pinch and no drag; if one rests, the moving one drags as a
        // single finger would.
        if (Moving(a) && Moving(b)) {
            // Taking each finger's delta off its position gives the previous gap: 200 px before
            // and 260 px now make a pinch of -60, so spreading is negative.
            const float before =
                Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
            input.pinched = true;
            input.pinch = before - Vector2::Distance(a.position, b.position);
        } else if (Moving(a) || Moving(b)) {
            drag(Moving(a) ? a : b);
        }
    }
    return input;
}

}  // namespace Orvex
