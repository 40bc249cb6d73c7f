#pragma once
#include <map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEventData.h"

template <class T>
class TypeBuilder;

// One pointer in one frame, as the input layer (or a test) reports it.
struct PointerSample {
    int pointerId = 0;  // touch id, or -1/-2/-3 for the mouse buttons
    Vector2 position;   // screen pixels, origin bottom-left
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool isTouch = true;  // touches exist only while held; the mouse hovers
    PointerButton button = PointerButton::Left;
    Vector2 scrollDelta;
};

// Routes pointers to the user interface: each frame it hit-tests every pointer against the
// canvases (topmost raycast target first) and sends enter, exit, down, up, click, drag (with a
// 10-pixel threshold) and scroll events to the handlers found on the hit object or its
// ancestors. It keeps the selected object (the last pressed selectable, a focused input field).
//
// - Each frame, after the input layer has been fed (the engine's input hook), ProcessInput reads
//   touches and the mouse from Input, plus pointers queued by QueuePointer (test drivers).
//   ProcessPointer runs one pointer at once, outside the frame loop.
// - A press on nothing clears the selection.
// - Handlers may destroy objects; every object is held as a handle.
class EventSystem : public Behaviour {
public:
    int pixelDragThreshold = 10;
    float doubleClickSeconds = 0.3f;

    // The first enabled event system, or empty.
    static Ref<EventSystem> current();

    Ref<GameObject> currentSelectedGameObject() const { return selected; }
    // Sends deselect to the old and select to the new object; nested calls are ignored.
    void SetSelectedGameObject(Ref<GameObject> object);

    // Hits at a screen point, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    // True when the pointer (any, with -1 for the mouse or when unknown) is over a raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The state of a known pointer, or null. For the length of one call.
    const PointerEventData* PointerData(int pointerId) const;

    // Runs one frame of one pointer: press, move and drag, release.
    void ProcessPointer(const PointerSample& sample);
    // Reads this frame's touches and mouse from Input and the queued pointers, processes them,
    // then updates the selected object.
    void ProcessInput();
    // A pointer sample for the next ProcessInput (after those read from Input).
    void QueuePointer(const PointerSample& sample) { queued.push_back(sample); }
    // Tells the selected object that a frame passed (input fields read typed text then).
    void UpdateSelected();

    static void Reflect(TypeBuilder<EventSystem>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& DataFor(const PointerSample& sample, bool& created);
    void ProcessPress(PointerEventData& data, bool isTouch);
    void ProcessRelease(PointerEventData& data, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void ProcessScroll(PointerEventData& data);
    void HandleEnterAndExit(PointerEventData& data, Ref<GameObject> newEnter);
    void DeselectIfSelectionChanged(const Ref<GameObject>& pressed);

    std::map<int, PointerEventData> pointers;
    std::vector<PointerSample> queued;
    Ref<GameObject> selected;
    bool selecting = false;
    mutable std::vector<RaycastResult> hits;  // scratch of the last raycast
};
