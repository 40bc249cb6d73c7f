#pragma once
#include "engine/scene/Action.h"

// The on-screen joystick and drag-area toolkit's shared clock: controls that need a per-frame
// step (the steering wheel's return to centre) subscribe to OnUpdate, raised once per UI frame
// step after the layouts are rebuilt.
namespace OnScreenControls {
Action<>& OnUpdate();
void RaiseUpdate();
}  // namespace OnScreenControls
