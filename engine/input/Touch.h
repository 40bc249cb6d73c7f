#pragma once
#include "engine/core/Vector2.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during the current frame. Positions are in screen pixels, origin at
// the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;     // where the finger first touched down
    Vector2 deltaPosition;   // movement since the previous frame
    float deltaTime = 0.0f;  // seconds since the previous change of this touch
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
};
