/*
 * Turns scripted gestures into pointer samples. Press, MoveTo and Release first update the stored
 * position or held flag and then call Send, which builds one sample and either queues it and ticks
 * the engine or processes it at once. Click and Drag are sequences of those three.
 */
#include "engine/ui/PointerSimulator.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"

PointerSimulator::PointerSimulator(int pointerId, bool isTouch, bool advanceFrames)
    : pointerId(pointerId), isTouch(isTouch), advanceFrames(advanceFrames) {}

void PointerSimulator::Send(bool pressedNow, bool releasedNow) {
    const Ref<EventSystem> system = EventSystem::current();
    // The position and held flag have already changed by now, but no sample is sent and no frame
    // runs.
    if (!system) {
        Log::Error("PointerSimulator", "no enabled event system");
        return;
    }
    PointerSample sample;
    sample.pointerId = pointerId;
    sample.position = current;
    sample.pressedThisFrame = pressedNow;
    sample.releasedThisFrame = releasedNow;
    sample.isTouch = isTouch;
    if (advanceFrames) {
        system->QueuePointer(sample);
        Engine::Tick(1.0f / 60.0f);
    } else {
        system->ProcessPointer(sample);
    }
}

void PointerSimulator::Press(Vector2 screenPoint) {
    current = screenPoint;
    held = true;
    Send(true, false);
}

void PointerSimulator::MoveTo(Vector2 screenPoint) {
    if (!held && isTouch) return;  // a finger in the air is not a pointer
    current = screenPoint;
    Send(false, false);
}

void PointerSimulator::Release() {
    if (!held) return;
    held = false;
    Send(false, true);
}

void PointerSimulator::Click(Vector2 screenPoint) {
    Press(screenPoint);
    Release();
}

void PointerSimulator::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    const int n = steps < 1 ? 1 : steps;
    // Starting at 1 skips the point Press already sent. Five steps from x 0 to 100 visit 20, 40,
    // 60, 80 and 100.
    for (int i = 1; i <= n; ++i)
        MoveTo(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(n)));
    Release();
}

Vector2 PointerSimulator::CentreOf(const RectTransform& widget) {
    return RectTransformUtility::ScreenRect(widget).Center();
}
