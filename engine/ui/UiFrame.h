#pragma once

// The user interface's once-per-frame work, run after the late step and before drawing:
// canvas scalers and screen fitting, selectable states (alpha groups may have changed), layout
// change checks and the queued layout rebuilds, then the on-screen controls' update event.
namespace UiFrame {
void Step();
// Adds the event system's input processing to the engine's input hooks and Step, then the
// immediate-mode steps (GUI::Step), to its drawing hooks, once per process (hooks survive Engine::Reset). UI
// components call it when they are enabled.
void EnsureInstalled();
}  // namespace UiFrame
