#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"

template <class T>
class TypeBuilder;
class HorizontalOrVerticalLayoutGroup;

namespace Orvex {

// Runs one-shot layout repairs. Made on demand on an object named "UIToolsHandler" in the active
// scene, so it goes with that scene; the first request after a scene change makes a new one.
class UIToolsHandler : public Behaviour {
public:
    // Switches the row or column off, and after the next physics step rebuilds its rectangle at
    // once, places its children along its axis and switches it on again.
    static void FixLayout(Ref<HorizontalOrVerticalLayoutGroup> layoutGroup);

    static Ref<UIToolsHandler> Handler();

    static void Reflect(TypeBuilder<UIToolsHandler>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    Coroutine FixLayoutRoutine(Ref<HorizontalOrVerticalLayoutGroup> layoutGroup);
};

}  // namespace Orvex
