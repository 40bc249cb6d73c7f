#pragma once
#include "engine/core/Vector2.h"

class RectTransform;

// Drives the event system like a finger (or the mouse) for tests and tools: press, move,
// release, click and drag at a screen point or on a widget. Each step is one frame: by default
// the pointer is queued and one engine frame runs (1/60 s), so handlers, layouts and per-frame
// values see a real frame; with advanceFrames false the pointer goes straight to the current
// event system.
class PointerSimulator {
public:
    explicit PointerSimulator(int pointerId = 0, bool isTouch = true, bool advanceFrames = true);

    void Press(Vector2 screenPoint);
    // One frame with the pointer at the point (held, or hovering for the mouse).
    void MoveTo(Vector2 screenPoint);
    void Release();
    void Click(Vector2 screenPoint);
    // Press at `from`, `steps` frames of even movement to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 5);

    // The widget's centre on screen.
    static Vector2 CentreOf(const RectTransform& widget);
    void PressOn(const RectTransform& widget) { Press(CentreOf(widget)); }
    void ClickOn(const RectTransform& widget) { Click(CentreOf(widget)); }
    void DragOn(const RectTransform& widget, Vector2 byPixels, int steps = 5) {
        Drag(CentreOf(widget), CentreOf(widget) + byPixels, steps);
    }

    Vector2 position() const { return current; }
    bool pressed() const { return held; }

private:
    void Send(bool pressedNow, bool releasedNow);

    int pointerId;
    bool isTouch;
    bool advanceFrames;
    Vector2 current;
    bool held = false;
};
