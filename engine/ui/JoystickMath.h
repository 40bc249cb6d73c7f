#pragma once
#include "engine/core/Vector2.h"

// The arithmetic of the on-screen joystick, on plain vectors.
namespace JoystickMath {

enum class AxisOptions { Both, Horizontal, Vertical };

// The stick's value for a finger at `pointer` (screen pixels) on a background centred at
// `centre` (screen pixels) with a radius in canvas units and the canvas scale factor: the offset
// in radii, with an unused axis zeroed, zero inside the dead zone and cut to length 1 beyond
// the rim. Inside the ring the value is the raw offset (no rescale from the dead zone).
Vector2 Value(Vector2 pointer, Vector2 centre, Vector2 radius, float canvasScale, AxisOptions axes,
              float deadZone);

// The raw offset in radii before the dead zone and the rim are applied.
Vector2 RawOffset(Vector2 pointer, Vector2 centre, Vector2 radius, float canvasScale, AxisOptions axes);

// How far (canvas units) a dynamic joystick's background moves to follow a finger whose raw
// offset is beyond `moveThreshold` radii: it keeps the finger exactly at the threshold.
Vector2 FollowShift(Vector2 rawOffset, Vector2 radius, float moveThreshold);

}  // namespace JoystickMath
