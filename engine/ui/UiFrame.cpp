#include "engine/ui/UiFrame.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/OnScreenControls.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCallback.h"

namespace UiFrame {

void Step() {
    // Copies: the steps below may enable or disable components. Each component's step is run on
    // its own, so one that throws costs only itself.
    const std::vector<Ref<Canvas>> canvases = Canvas::ActiveCanvases();
    for (const Ref<Canvas>& canvas : canvases) {
        if (!canvas) continue;
        if (const Ref<CanvasScaler> scaler = canvas->GetComponent<CanvasScaler>();
            scaler && scaler->isActiveAndEnabled())
            UiCallback::Run("Canvas scaling", *scaler, [&] { scaler->Apply(); });
        if (canvas) UiCallback::Run("Screen fitting", *canvas, [&] { canvas->FitScreen(); });
    }
    const std::vector<Ref<Selectable>> selectables = Selectable::AllSelectables();
    for (const Ref<Selectable>& s : selectables)
        if (s) UiCallback::Run("The selection state", *s, [&] { s->RefreshTransition(); });
    const std::vector<Ref<LayoutGroup>> groups = LayoutGroup::ActiveGroups();
    LayoutRebuilder::BeginMarkingBatch();
    for (const Ref<LayoutGroup>& g : groups)
        if (g) UiCallback::Run("The layout change check", *g, [&] { g->CheckForChanges(); });
    LayoutRebuilder::EndMarkingBatch();
    try {
        LayoutRebuilder::RebuildPending();
    } catch (...) {
        Log::Error("UI", "a layout rebuild threw");
    }
    OnScreenControls::RaiseUpdate();
}

void EnsureInstalled() {
    static const bool installed = [] {
        // The input layer's frame roll must run first so the event system reads this frame's input.
        Input::AttachToEngine();
        Engine::AddHook(EngineHook::InputBeginFrame, [](float) {
            if (const Ref<EventSystem> system = EventSystem::current()) system->ProcessInput();
        });
        Engine::AddHook(EngineHook::Drawing, [](float) { Step(); });
        // The immediate-mode steps draw over the canvases, so they record after the canvases' step.
        Engine::AddHook(EngineHook::Drawing, [](float) { GUI::Step(); });
        Engine::AddHook(EngineHook::Reset, [](float) { GUI::Clear(); });
        return true;
    }();
    (void)installed;
}

}  // namespace UiFrame
