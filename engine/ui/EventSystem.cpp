/*
 * Turns pointer samples into user interface events. ProcessPointer finds or creates the pointer's
 * PointerEventData, hit-tests its position, and then runs the press, the release or the move and
 * drag, and the scroll. These steps work together through that stored data: the press records
 * which object was pressed and which may be dragged, and later frames and the release act on it.
 * HandleEnterAndExit keeps the chain of hovered objects in the same record. The selection is
 * separate state, changed through SetSelectedGameObject, and enabled systems stand in a registry
 * whose front is the current one.
 */
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFrame.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace {

std::vector<Ref<EventSystem>>& Registry() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// The nearest object that is `a` or an ancestor of it and also `b` or an ancestor of `b`.
Ref<GameObject> CommonRoot(const Ref<GameObject>& a, const Ref<GameObject>& b) {
    if (!a || !b) return {};
    // Going up from `a` and testing each step against the whole chain of `b` makes the first match
    // the deepest one. If `b` is itself an ancestor of `a`, the result is `b`.
    for (Transform* t = a->TransformPtr(); t != nullptr; t = t->parent().Get()) {
        for (Transform* u = b->TransformPtr(); u != nullptr; u = u->parent().Get())
            if (t == u) return t->gameObject();
    }
    return {};
}

bool ShouldStartDrag(Vector2 pressPosition, Vector2 position, float threshold, bool useThreshold) {
    if (!useThreshold) return true;
    // Comparing squares avoids a square root, and the limit is inclusive: with a threshold of 10,
    // a movement of (6, 8) gives 100 >= 100 and starts the drag.
    return (pressPosition - position).SqrMagnitude() >= threshold * threshold;
}

}  // namespace

Ref<EventSystem> EventSystem::current() {
    auto& systems = Registry();
    // Handles of destroyed systems go first, so the front is the earliest enabled system that
    // still exists.
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
    return systems.empty() ? Ref<EventSystem>() : systems.front();
}

void EventSystem::Awake() {
    SetFrameSteps(FrameSteps::None);
}

void EventSystem::OnEnable() {
    UiFrame::EnsureInstalled();
    const Ref<EventSystem> self(this);
    auto& systems = Registry();
    if (std::find(systems.begin(), systems.end(), self) == systems.end()) systems.push_back(self);
}

void EventSystem::OnDisable() {
    const Ref<EventSystem> self(this);
    std::erase_if(Registry(), [&](const Ref<EventSystem>& s) { return !s || s == self; });
    // Pointers in flight end without further events; a new press starts clean.
    pointers.clear();
}

void EventSystem::SetSelectedGameObject(Ref<GameObject> object) {
    // A select or deselect handler may call back into this method; ignoring that call keeps the
    // selection from changing halfway through.
    if (selecting) return;
    if (object == selected) return;
    selecting = true;
    const Ref<GameObject> previous = selected;
    ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect runs while `selected` still names the old object, and OnSelect runs when it
    // already names the new one.
    selected = object;
    ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
    selecting = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    GraphicRaycaster::RaycastAll(screenPoint, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, data] : pointers) {
        // Answers from the hover state of the last processed sample, without a new hit test.
        if ((pointerId == -1 || id == pointerId) && data.pointerEnter) return true;
    }
    return false;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    const auto found = pointers.find(pointerId);
    return found == pointers.end() ? nullptr : &found->second;
}

PointerEventData& EventSystem::DataFor(const PointerSample& sample, bool& created) {
    // A std::map keeps references valid when other entries are added, so the caller can hold this
    // one until the pointer's own entry is erased.
    auto [it, inserted] = pointers.try_emplace(sample.pointerId);
    created = inserted;
    PointerEventData& data = it->second;
    if (inserted) {
        data.pointerId = sample.pointerId;
        data.position = sample.position;
    }
    return data;
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
    bool created = false;
    PointerEventData& data = DataFor(sample, created);
    // A touch that begins jumps to its position without a delta.
    data.delta = (created || (sample.isTouch && sample.pressedThisFrame)) ? Vector2::zero
                                                                          : sample.position - data.position;
    // Stored only after the delta is taken from the old position: x going from 100 to 104 gives a
    // delta of 4.
    data.position = sample.position;
    data.button = sample.button;
    data.scrollDelta = sample.scrollDelta;
    data.used = false;
    RaycastAll(sample.position, hits);
    // Only the topmost hit counts. Without a hit the raycast has no object, which makes a move
    // leave everything and a press clear the selection.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    data.enterEventCamera = data.pointerCurrentRaycast.eventCamera;

    // The press comes before the release, so a tap that begins and ends in one frame gets both. A
    // release frame skips move and drag, because the release settles the hover state itself.
    if (sample.pressedThisFrame) ProcessPress(data, sample.isTouch);
    if (sample.releasedThisFrame) {
        ProcessRelease(data, sample.isTouch);
        if (sample.isTouch) {
            // A lifted finger's state is dropped, so a later touch with the same id starts fresh.
            pointers.erase(sample.pointerId);
            return;
        }
    } else {
        ProcessMove(data);
        ProcessDrag(data);
    }
    ProcessScroll(data);
}

void EventSystem::ProcessPress(PointerEventData& data, bool isTouch) {
    const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    // Set again at each press, so a handler that clears it in OnInitializePotentialDrag affects
    // that press alone.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Must come before the down event: an object that selects itself in OnPointerDown would
    // otherwise be deselected by the same press.
    DeselectIfSelectionChanged(over);
    if (isTouch && data.pointerEnter != over) {
        // A finger enters what it touches; the mouse has entered already by hovering.
        HandleEnterAndExit(data, over);
        data.pointerEnter = over;
    }
    Ref<GameObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object with a click handler but no down handler still becomes the pressed object, which
    // the release needs to find a click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    // With the default 0.3 seconds, a second press on the same object after 0.2 seconds gives a
    // count of 2; a later press, or one on another object, starts again at 1.
    if (pressed && pressed == data.lastPress && now - data.clickTime < doubleClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up apart from the pressed object, so a press can go to a button while an ancestor of
    // it takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (data.pointerDrag) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    data.pressEventCamera = data.pointerCurrentRaycast.eventCamera;
}

void EventSystem::ProcessRelease(PointerEventData& data, bool isTouch) {
    const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;
    // The pressed object gets its up wherever the pointer is by now. The click below also needs
    // the release to lead to the same object, so sliding off a button before letting go gives an
    // up and no click.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    const Ref<GameObject> clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            data.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        // The drop is sent before OnEndDrag and while `pointerDrag` is still set, so its receiver
        // can see what was dragged.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    // Kept for counting double clicks. If a drag took over the press, this is empty and the next
    // press counts as the first.
    data.lastPress = data.pointerPress;
    data.pointerPress = {};
    data.rawPointerPress = {};
    if (data.pointerDrag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag,
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag = {};
    if (isTouch) {
        // A lifted finger hovers over nothing, so it exits everything, while a mouse goes on
        // hovering over what lies under it.
        HandleEnterAndExit(data, {});
    } else if (over != data.pointerEnter) {
        HandleEnterAndExit(data, over);
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterAndExit(data, data.pointerCurrentRaycast.gameObject);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.pointerDrag || !data.IsPointerMoving()) return;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position,
                                          static_cast<float>(pixelDragThreshold), data.useDragThreshold)) {
        // Crossing the threshold sends OnBeginDrag and the first OnDrag in the same frame, and
        // `dragging` is still false during OnBeginDrag.
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag,
                                                  [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Once dragging, the press no longer ends in a click: the pressed object gets its up now.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = {};
        data.rawPointerPress = {};
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessScroll(PointerEventData& data) {
    if (!data.IsScrolling()) return;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject,
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::HandleEnterAndExit(PointerEventData& data, Ref<GameObject> newEnter) {
    std::erase_if(data.hovered, [](const Ref<GameObject>& g) { return !g; });
    // A destroyed hovered object leaves `pointerEnter` empty while its ancestors are still in
    // `hovered`. They are sent an exit here, and those above the new object are entered again
    // below.
    if (!newEnter || !data.pointerEnter) {
        // Leaving everything (or entering from nowhere): exit whatever is still hovered.
        const std::vector<Ref<GameObject>> leaving = data.hovered;
        // Walks a copy, since handlers receive `data` and could change its list during the loop.
        for (const Ref<GameObject>& g : leaving)
            ExecuteEvents::Execute<IPointerExitHandler>(
                g, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = {};
            return;
        }
    }
    // Resting on the same object sends nothing, so enter is not repeated each frame.
    if (data.pointerEnter == newEnter && newEnter) return;
    // Objects at or above the common ancestor stay hovered and hear nothing: going from one button
    // to another in the same panel exits the first and enters the second, but not the panel.
    const Ref<GameObject> common = CommonRoot(data.pointerEnter, newEnter);
    if (data.pointerEnter) {
        for (Transform* t = data.pointerEnter->TransformPtr(); t != nullptr; t = t->parent().Get()) {
            const Ref<GameObject> g = t->gameObject();
            if (common && g == common) break;
            ExecuteEvents::Execute<IPointerExitHandler>(
                g, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
            std::erase(data.hovered, g);
        }
    }
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->TransformPtr(); t != nullptr; t = t->parent().Get()) {
        const Ref<GameObject> g = t->gameObject();
        if (common && g == common) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.push_back(g);
    }
}

void EventSystem::DeselectIfSelectionChanged(const Ref<GameObject>& pressed) {
    const Ref<GameObject> handler = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    // A press on a child of the selected object finds the same handler and keeps the selection.
    // Any other press clears it, and selecting the new object is left to its handlers.
    if (handler != selected) SetSelectedGameObject({});
}

void EventSystem::UpdateSelected() {
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected,
                                                   [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
}

void EventSystem::Reflect(TypeBuilder<EventSystem>& type) {
    type.Base<Behaviour>().Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}
