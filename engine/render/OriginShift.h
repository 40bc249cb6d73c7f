#pragma once
#include "engine/core/Vector3.h"

// The rendering half of a floating-origin shift (the world moved by -offset): every world-space
// particle system, trail and world-space line of the loaded scenes, active or not, moves with it,
// so nothing drawn jumps or leaves a streak across the shift.
void ShiftRenderingOrigin(Vector3 offset);
