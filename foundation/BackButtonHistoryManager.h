#pragma once
#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Routes the back key (Escape) to the newest window of the history and then to the current back
// actions, once per frame.
//
// - A press with an empty history does nothing: no window event, no back action.
// - Back actions are listeners of onApplicationBack added by code; they stay until replaced or
//   reset. Listeners bound in the scene data are never removed.
// - AddToBackButton never registers within the call: at the end of the frame (waitAFrame) or in
//   the next frame. A registration still waiting is lost when this object is deactivated.
class BackButtonHistoryManager : public Behaviour {
public:
    Event<> onApplicationBack;

    static Ref<BackButtonHistoryManager> Instance();

    // Registers `action` later in the frame loop; unless keepHistory, it replaces every back
    // action code registered before.
    void AddToBackButton(std::function<void()> action, bool keepHistory, bool waitAFrame);
    // Removes every code-registered back action at once.
    void ResetBackButton() { onApplicationBack.RemoveAllListeners(); }

    static void Reflect(TypeBuilder<BackButtonHistoryManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Update); }
    void Update() override;
};

}  // namespace Orvex
