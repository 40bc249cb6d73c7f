#pragma once
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class GameObject;
class Camera;
class Graphic;

// What a pointer raycast hit: the graphic's object, the graphic, its canvas order and depth, and
// the screen point. `gameObject` is empty for a miss.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int renderModePriority = 0;  // overlay canvases are above camera and world canvases
    int depth = 0;               // draw order inside the canvas; larger is drawn later (on top)
    Vector2 screenPosition;
    Vector3 worldPosition;
    Ref<Camera> eventCamera;  // the camera that maps screen points onto the hit's canvas
    bool IsValid() const { return static_cast<bool>(gameObject); }
};

enum class PointerButton { Left, Right, Middle };

// The state of one pointer (a finger or the mouse) that the event system hands to handlers.
// Object fields are handles: they read empty once their object is destroyed.
struct PointerEventData {
    int pointerId = 0;  // touch id, or -1 left, -2 right, -3 middle mouse button
    PointerButton button = PointerButton::Left;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // movement since the last frame
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;  // the object the pointer is over (deepest)
    Ref<GameObject> pointerPress;  // the object that received the press (or would be clicked)
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;  // the object under the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that receives drags of this press
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last press
    bool used = false;       // a handler may mark the event as consumed

    // Camera of the canvas under the press / under the pointer; null for overlay canvases.
    Ref<Camera> pressEventCamera;
    Ref<Camera> enterEventCamera;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }
    void Use() { used = true; }
};
