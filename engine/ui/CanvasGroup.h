#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class GameObject;

// An alpha group: fades, disables interaction with, or lets pointers pass through everything
// below its object. Groups multiply (alpha) and combine (interactable, blocks raycasts) up the
// hierarchy until a group that ignores its parent groups.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Effective values for an object: every enabled group on it and its ancestors, up to and
    // including the first that ignores its parent groups. An object without groups gets 1 / true.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);

    static void Reflect(TypeBuilder<CanvasGroup>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};
