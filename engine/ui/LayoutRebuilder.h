#pragma once
#include "engine/scene/Ref.h"

class GameObject;
class RectTransform;

// Rebuilds layouts: sizes requested bottom-up, rectangles set top-down, horizontal then vertical.
//
// - MarkLayoutForRebuild queues the outermost layout group above the rectangle (or the rectangle
//   itself when it has a layout controller); queued layouts rebuild once in the UI frame step.
// - ForceRebuildLayoutImmediate rebuilds a rectangle's layout now (for code that reads sizes at
//   once after changing content).
namespace LayoutRebuilder {
void MarkLayoutForRebuild(Ref<RectTransform> rect);
// The same for the object's rectangle (nothing when its transform is not one), for components
// marking their own object on every enable and disable.
void MarkLayoutForRebuild(const GameObject& object);
void ForceRebuildLayoutImmediate(Ref<RectTransform> rect);
// Rebuilds everything queued; layouts queued while rebuilding wait for the next call.
void RebuildPending();
// Opens and closes a run of marks during which no object is destroyed, reparented or given or
// stripped of a layout group (the UI step's change check): each rect's layout root is looked up once.
void BeginMarkingBatch();
void EndMarkingBatch();
bool HasPending();
}  // namespace LayoutRebuilder
