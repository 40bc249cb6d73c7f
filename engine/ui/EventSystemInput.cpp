#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {

PointerSample FromTouch(const Touch& touch) {
    PointerSample sample;
    sample.pointerId = touch.fingerId;
    sample.position = touch.position;
    sample.pressedThisFrame = touch.phase == TouchPhase::Began;
    sample.releasedThisFrame = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    sample.isTouch = true;
    return sample;
}

}  // namespace

void EventSystem::ProcessInput() {
    if (Input::TouchCount() > 0) {
        // Copies: handlers never feed input, but a touch list must not change under the loop.
        const std::vector<Touch> touches = Input::Touches();
        for (const Touch& touch : touches) ProcessPointer(FromTouch(touch));
    } else if (Input::MousePresent()) {
        // The mouse is one pointer (the left button) that hovers between presses.
        PointerSample mouse;
        mouse.pointerId = -1;
        const Vector3 position = Input::MousePosition();
        mouse.position = Vector2(position.x, position.y);
        mouse.pressedThisFrame = Input::GetMouseButtonDown(0);
        mouse.releasedThisFrame = Input::GetMouseButtonUp(0);
        mouse.isTouch = false;
        mouse.scrollDelta = Input::MouseScrollDelta();
        ProcessPointer(mouse);
    }
    std::vector<PointerSample> batch;
    batch.swap(queued);
    for (const PointerSample& sample : batch) ProcessPointer(sample);
    UpdateSelected();
}
